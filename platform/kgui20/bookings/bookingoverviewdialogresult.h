#pragma once
#include "kcore20/bookings/boxitem.h"
#include <QWidget>

namespace QOR {

// The input dialogs that fit a booking: one entry per data path of its tax category; choosing one
// opens the dialog and reports onClose with the booking id.
class BookingOverviewDialogResult : public QWidget
{
    Q_OBJECT
public:
    // Null when the booking is unknown or its category has no input dialog.
    static BookingOverviewDialogResult* getPossibleDialogs(QWidget* parent, const QString& bookingId, bool onlyAssigned);
    // The hint for a booking whose category has no input dialog.
    static QWidget* getKeineMaskenWidget(QWidget* parent, const BoxItem& item);

    QStringList dataPaths() const { return m_paths; }

signals:
    void onClose(QString bookingId);

private:
    BookingOverviewDialogResult(QWidget* parent, const QString& bookingId, const QStringList& paths,
                                const QStringList& titles);
    QString m_bookingId;
    QStringList m_paths;
};

} // namespace QOR
