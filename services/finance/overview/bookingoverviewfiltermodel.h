#pragma once
#include "kgui20/bookings/bookingoverviewshared.h"
#include <QPersistentModelIndex>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <functional>

namespace QOR {

// The filtered and sorted view of the overview tree that every page of the overview reads.
class BookingOverviewFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Any other number (an option of a newer program, say) keeps the model order.
    enum Sort : int { Date = 0, Person = 1, Amount = 2, Purpose = 3, CategoryName = 4 };
    Q_ENUM(Sort)

    explicit BookingOverviewFilterModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The node type behind an index of this proxy, read without building a variant; 0 when the
    // source is no overview model or the index is invalid.
    int nodeType(const QModelIndex& index) const;
    virtual QList<QPersistentModelIndex> bookingIndexes(const QModelIndex& parent) const;
    // The same bookings in the same order, as rows of the source model.
    QList<QPersistentModelIndex> bookingSourceIndexes(const QModelIndex& parent) const;
    int bookingCount(const QModelIndex& parent) const;

    // The base class's fixed-string filter, put in place with one rebuild of the rows (see
    // changeTextFilter); an empty text where none filters changes nothing.
    void setFilterFixedString(const QString& text);

    void setAssignedFilter(int value);
    void setAccountFilter(const QString& accountId);
    void setUploadedIds(const QStringList& ids);
    void setEntryTypeFilter(BookingOverviewStatics::EntryTypeFilter filter) { m_entryTypeFilter = filter; }
    void setAllBookingsTitle(const QString& title) { m_allBookingsTitle = title; }
    void setAllBookingsIcon(const QString& icon) { m_allBookingsIcon = icon; }

    Sort sortingOption() const { return m_sortingOption; }
    Qt::SortOrder sortingOrder() const { return m_sortingOrder; }
    int assignedFilter() const { return m_assignedFilter; }
    QString accountFilter() const { return m_accountFilter; }
    BookingOverviewStatics::EntryTypeFilter entryTypeFilter() const { return m_entryTypeFilter; }
    bool boxBankingGetrennt() const { return m_boxBankingGetrennt; }

signals:
    void modelChanged();
    void aboutSortToBeChanged();
    void sortChanged();
    void filterChanged();
    void filterReseted();

public slots:
    void updateTextFilter(QString p_newfilter);
    void updateSorting(QOR::BookingOverviewFilterModel::Sort p_sort, Qt::SortOrder p_sortorder);
    void updateSorting(bool p_boxbankinggetrennt);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private slots:
    void slotSourceModelChanged();

private:
    // A new search text can hide or bring back most rows of a node at once; Qt's proxy moves
    // those one stretch at a time, which grows with rows times stretches. Dropping the mappings
    // first lets each node be filtered and sorted afresh in one pass when it is next read.
    void rebuildRows();
    // Puts a new text filter in place: setBase sets the base class's own filter, which the rows are
    // then filtered by once more (see the function).
    void changeTextFilter(const QRegularExpression& rx, const QString& plainText, const QString& plainPattern,
                          const std::function<void()>& setBase);
    void setFilter(const QRegularExpression& rx, const QString& plainText, const QString& plainPattern);
    bool hasTextFilter() const;
    void emitFilterState();
    int countBookings(const QModelIndex& parent) const;

    Sort m_sortingOption = Date;
    Qt::SortOrder m_sortingOrder = Qt::DescendingOrder;
    int m_assignedFilter = 2;
    QString m_accountFilter;
    BookingOverviewStatics::EntryTypeFilter m_entryTypeFilter = BookingOverviewStatics::Off;
    bool m_boxBankingGetrennt = false;
    QString m_allBookingsTitle;
    QString m_allBookingsIcon;
    QStringList m_uploadedIds;
    // Whether the rows stand in the order of the sort settings (false once a record changed).
    bool m_sortCurrent = false;
    // While the base class's filter is set: rows answer what they show now (see changeTextFilter).
    mutable bool m_keepRows = false;
    mutable bool m_keepBusy = false;

    // The overview model behind this proxy (null for any other source).
    const class BookingOverviewModel* m_overview = nullptr;
    // A typed text without "*" is looked up as it is in the case-folded search texts, in place of
    // running the expression made of it; m_plainPattern is that expression's pattern.
    QString m_plainText;
    QString m_plainPattern;
    // The filter expression as last set through this class (the base class builds a new one,
    // compiled anew, on every call of filterRegularExpression()).
    QRegularExpression m_filter;
    // Whether m_filter filters at all, and whether it is looked up as m_plainText.
    bool m_filterActive = false;
    bool m_plainActive = false;
};

} // namespace QOR
