/*
 * Runs the way out of editing a booking, announces the selected booking, and shows or hides the
 * entry widget according to what the case contains.
 */
#include "kgui20/bookings/bookingstarter.h"
#include "kcore20/bookings/bookingplugin.h"

namespace QOR {

bool BookingStarter::closeEditMode()
{
    if (!m_editMode)
        return true;
    // A refused store leaves m_editMode set and emits nothing; without a store function, leaving
    // succeeds.
    if (m_store && !m_store())
        return false;
    m_editMode = false;
    emit editModeClosed();
    return true;
}

void BookingStarter::slotBookingClose()
{
    if (closeEditMode())
        emit bookingsClosed();
}

void BookingStarter::slotCheckVisibility()
{
    BookingFactory* f = BookingFactory::instance();
    BookingPlugin* p = f->getPlugin(BookingPluginType::Orvik);
    // Without the plugin only the active accounts decide.
    const bool any = f->countActiveAccounts() > 0
                     || (p && (p->countAccounts() > 0 || p->countBoxItems(BoxItem::All, BoxItemSearchType::AllItems,
                                                                          BoxItemAssignType::AnyAssignment) > 0));
    setVisible(any);
}

void BookingStarter::slotSelectBooking(QString p_bookingId)
{
    m_selected = p_bookingId;
    emit bookingSelected(p_bookingId);
}

} // namespace QOR
