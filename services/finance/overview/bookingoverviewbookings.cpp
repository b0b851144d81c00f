#include "bookingoverviewbookings.h"
#include "bookingoverviewlistview.h"
#include <QVBoxLayout>

namespace QOR {

BookingOverviewBookings::BookingOverviewBookings(BookingOverviewFilterModel* model, QWidget* parent) : QWidget(parent)
{
    m_list = new BookingOverviewListview(model, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    connect(m_list, &BookingOverviewListview::onClose, this, &BookingOverviewBookings::onClose);
    connect(this, &BookingOverviewBookings::newSelection, m_list, &BookingOverviewListview::onCategorySelected);
    connect(this, &BookingOverviewBookings::newSelection, this, &BookingOverviewBookings::onNewSelection);
    connect(m_list, &BookingOverviewListview::onCategoryChange, this, &BookingOverviewBookings::onCategoryChange);
    connect(m_list, &BookingOverviewListview::onRebuild, this, &BookingOverviewBookings::onRebuild);
    connect(m_list, &BookingOverviewListview::onChangeChecked, this, &BookingOverviewBookings::onChangeChecked);
}

void BookingOverviewBookings::onNewSelection(QModelIndex) {}

bool BookingOverviewBookings::hasBookingsAndReceipts() const { return m_list ? m_list->hasBookingsAndReceipts() : true; }

void BookingOverviewBookings::selectFirstCategory()
{
    if (m_list)
        m_list->selectFirstCategory();
}

} // namespace QOR
