#pragma once
#include "kcore20/bookings/boxitem.h"
#include <QModelIndex>
#include <QWidget>

namespace QOR {

class BookingOverviewFilterModel;
class BookingOverviewListview;

// Where an overview page lists the entries of the chosen category.
class BookingOverviewBookings : public QWidget
{
    Q_OBJECT
public:
    BookingOverviewBookings(BookingOverviewFilterModel* model, QWidget* parent = nullptr);
    bool hasBookingsAndReceipts() const;
    void selectFirstCategory();
    BookingOverviewListview* listView() const { return m_list; }

signals:
    void newSelection(QModelIndex p_newindex);
    void onClose(QString p_bookingId);
    void onCategoryChange(QString p_categoryId, QList<QOR::BoxItem> p_boxitems);
    void onRebuild();
    void onChangeChecked();

public slots:
    void onNewSelection(QModelIndex p_newindex);

private:
    BookingOverviewListview* m_list = nullptr;
};

} // namespace QOR
