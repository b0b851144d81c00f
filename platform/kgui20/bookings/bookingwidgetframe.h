#pragma once
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/bookings/boxitem.h"
#include <QItemSelectionModel>
#include <QListView>
#include <QSharedPointer>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;

namespace QOR {

// One entry of the receipt list.
class BookingGroupItem
{
public:
    explicit BookingGroupItem(const BoxItem& item) : m_item(QSharedPointer<BoxItem>::create(item)) {}
    QSharedPointer<BoxItem> getBooking() const { return m_item; }

private:
    QSharedPointer<BoxItem> m_item;
};

// Reports the list's selection as entries with the selection command that made it.
class QBookingSelectionModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void onSelect(QList<QOR::BookingGroupItem*> p_items, QItemSelectionModel::SelectionFlags p_command);
};

// Lets through the entries of one kind (0 all, 1 bookings, 2 receipts).
class BookingDefaultFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setEntryTypeFilter(int type);
    int entryTypeFilter() const { return m_type; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    int m_type = 0;
};

// The list of the frame: one row per receipt, or a text when there is nothing to show.
class BookingRecyclingList : public QWidget
{
    Q_OBJECT
public:
    explicit BookingRecyclingList(QWidget* parent = nullptr);
    QBookingSelectionModel* getSelectionModel() const { return m_selection; }
    QListView* view() const { return m_view; }
    void setModel(QAbstractItemModel* model);
    // Empty-list display: 0 nothing in this category, 1 no entries at all, 2 the search finds nothing.
    void showNothingWithLink(int type, bool link);
    int nothingType() const { return m_nothing; }
    QString nothingText() const;
    // Every entry of the list, in view order.
    QList<BookingGroupItem*> items() const { return m_items; }
    void setItems(const QList<BoxItem>& items);

public slots:
    void slotResetAll();

private:
    void reportSelection(const QItemSelection& selected, const QItemSelection& deselected);
    QListView* m_view;
    QLabel* m_empty;
    QStackedWidget* m_stack;
    QBookingSelectionModel* m_selection;
    QList<BookingGroupItem*> m_items;
    int m_nothing = -1;
};

// The receipt list of the overview's documents page, with an edit mode for the selected receipt:
// its person can be changed, its category sent for a change, and it can be marked as checked.
class BookingWidgetFrame : public QWidget
{
    Q_OBJECT
public:
    BookingWidgetFrame(const QSharedPointer<IProxyBanking>& proxy, QWidget* parent = nullptr,
                       BookingRecyclingList* list = nullptr);
    ~BookingWidgetFrame() override;

    // items: the receipts shown; the flags say whether other-year receipts are marked (unused
    // here) and whether the list is of the program's tax year.
    void setBookings(const QList<BoxItem>& items, const QList<BoxItem>& others, bool markOtherYears,
                     bool currentYear);
    QList<BoxItem> bookings() const { return m_items; }
    BookingRecyclingList* bookingRecyclingList() const { return m_list; }
    BookingDefaultFilterProxyModel* filterModel() const { return m_filter; }
    QSharedPointer<IProxyBanking> proxy() const { return m_proxy; }

    BoxItem getActBoxItem() const;
    void selectFirstWidget();

    bool isEditMode() const { return m_editMode; }
    void setEditMode(bool on);
    // Leaves the edit mode, storing the edited person; false (with a message) while the input
    // cannot be stored.
    bool closeEditMode();
    QLineEdit* personEdit() const { return m_person; }

    void setPreviewButtonClickable(bool on) { m_previewClickable = on; }
    void setPreviewButtonVisibleInEditMode(bool on) { m_previewInEdit = on; }

public slots:
    void saveIndex();
    void restoreIndex();
    // The selected receipt's category is to be changed (its current category goes along).
    void requestCategoryChange();
    void toggleChecked();

signals:
    void onCategoryChange(QString p_categoryId, QList<QOR::BoxItem> p_boxitems);
    void onBookingChanged(QList<QOR::BoxItem> p_bookings);
    void onRebuild();
    void onCloseWithBooking(QString p_bookingId);
    void onClose();
    void onChangeChecked();

private:
    void updateButtons();
    QSharedPointer<IProxyBanking> m_proxy;
    BookingRecyclingList* m_list;
    QStandardItemModel* m_model;
    BookingDefaultFilterProxyModel* m_filter;
    QLineEdit* m_person;
    QPushButton* m_edit;
    QPushButton* m_category;
    QPushButton* m_checked;
    QList<BoxItem> m_items;
    QString m_savedId;
    bool m_editMode = false;
    bool m_previewClickable = true;
    bool m_previewInEdit = true;
};

} // namespace QOR

Q_DECLARE_METATYPE(QOR::BookingGroupItem*)
