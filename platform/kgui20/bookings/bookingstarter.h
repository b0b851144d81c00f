#pragma once
#include "kcore20/bookings/bookingplugin.h"
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>
#include <functional>

namespace QOR {

// Entry point of the booking views inside the main window. While a booking is being edited
// the view is in edit mode; leaving it stores the booking, unless its input is refused.
class BookingStarter : public QWidget
{
    Q_OBJECT
public:
    explicit BookingStarter(QWidget* parent = nullptr) : QWidget(parent) {}
    // The booking widgets ask the proxy for the tax categories.
    BookingStarter(QSharedPointer<IProxyBanking> proxy, QWidget* parent) : QWidget(parent), m_proxy(std::move(proxy)) {}

    QSharedPointer<IProxyBanking> proxy() const { return m_proxy; }
    // The widget the booking views open over (the info center).
    void setTargetWidget(QWidget* target) { m_target = target; }
    QWidget* targetWidget() const { return m_target; }

    bool isEditMode() const { return m_editMode; }
    void setEditMode(bool on) { m_editMode = on; }
    // Stores the edited booking; false refuses to leave (the input cannot be stored yet).
    void setStoreEdit(std::function<bool()> store) { m_store = std::move(store); }

    // Leaves the edit mode; false while it cannot be left.
    Q_INVOKABLE bool closeEditMode();

public slots:
    // Closes the booking views after the accounts changed (edit mode left first).
    void slotBookingClose();
    // Shown only while the case has bank accounts or receipt-box items.
    void slotCheckVisibility();
    // Selects the booking of that id in the booking views (the overview closed into it).
    void slotSelectBooking(QString p_bookingId);

public:
    QString selectedBooking() const { return m_selected; }

signals:
    void bookingSelected(QString p_bookingId);
    void editModeClosed();
    void bookingsClosed();

private:
    bool m_editMode = false;
    std::function<bool()> m_store;
    QString m_selected;
    QSharedPointer<IProxyBanking> m_proxy;
    QPointer<QWidget> m_target;
};

} // namespace QOR
