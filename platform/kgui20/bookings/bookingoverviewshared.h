#pragma once
#include "kcore20/bookings/bookingtaxcategory.h"
#include <QAbstractItemModel>
#include <QWidget>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

namespace QOR {

class BookingOverviewStatics
{
public:
    // Pages of the overview: the combined page, the documents page, the bookings page.
    enum Views { CombinedView = 0, DocumentsView = 1, BookingsView = 2 };
    // Which box items a page shows: all, bookings (type 1), receipts (type 2).
    enum EntryTypeFilter : quint8 { Off = 0, Bookings = 1, Documents = 2 };
    static QString entryTypeFilterName(int value);
};

// Splitter sizes of the overview's pages for the program run: the combined page, the bookings
// page and the documents page.
class BookingOverviewSettings
{
public:
    QList<int> bookingsAndDocuments;
    QList<int> bookings;
    QList<int> documents;
};

// State shared by every widget of one booking overview; discarded with each rebuild.
class BookingOverviewShared
{
public:
    static BookingOverviewShared* instance();
    // Deletes the state; the next instance() is a fresh, empty one.
    static void destroy();

    void setInitialModel(QAbstractItemModel* model) { m_initialModel = model; }
    QAbstractItemModel* initialModel() const { return m_initialModel; }
    void setProxyModel(QSortFilterProxyModel* model) { m_proxyModel = model; }
    QSortFilterProxyModel* proxyModel() const { return m_proxyModel; }
    void setCurrentProxyModel(QSortFilterProxyModel* model) { m_currentProxyModel = model; }
    QSortFilterProxyModel* currentProxyModel() const { return m_currentProxyModel; }

    void setCategoryTree(const QVector<BookingTaxCategory>& tree) { m_categoryTree = tree; }
    QVector<BookingTaxCategory> categoryTree() const { return m_categoryTree; }

    QString categoryTreeViewTitle(int view) const;
    QString categoryTreeViewTitleIcon(int view) const;
    // Icon name of a category (the groups, and categories of the first two levels of the tree);
    // a null text when it has none.
    QString categoryIcon(const QString& categoryId) const;
    // The category node (a row without box item id) with that id below parent, searched depth first.
    static QModelIndex findCategoryId(const QAbstractItemModel* model, const QModelIndex& parent,
                                      const QString& categoryId);

    // 1: the banking service (an active bank account, or the service set up in the logged-in
    // account); 2: the receipt box set up and active for the case.
    static bool serviceActive(int boxItemType);
    // The case's accounts all come from imports (no account of the banking service).
    static bool onlyImporte();
    static QString aktualisierenTooltipText();
    // Asks the user whether to switch the logged-in account's consent to the learning feedback and
    // switches it on a yes; false without login, without a yes or when the service refuses.
    static bool toggleDesLernfeedbackState(QWidget* parent = nullptr);

private:
    BookingOverviewShared() = default;
    QPointer<QAbstractItemModel> m_initialModel;
    QPointer<QSortFilterProxyModel> m_proxyModel;
    QPointer<QSortFilterProxyModel> m_currentProxyModel;
    QVector<BookingTaxCategory> m_categoryTree;
};

} // namespace QOR
