#pragma once
#include <QObject>
#include <QString>

namespace QOR {

// Downloads the bookings of the banking service and the receipts of the receipt box into the
// open case on the user's request: login, choice of services, progress, messages.
class Brelquistbuchungen : public QObject
{
    Q_OBJECT
public:
    explicit Brelquistbuchungen(bool withProgress, QObject* parent = nullptr);

signals:
    void progressStart(const QString& p_title, int p_min = 0, int p_max = 100, bool p_darken = true,
                       bool p_showIt = true);
    void progressStep();
    void progressEnd();
    void bookingsChanged();

public slots:
    void getBookingsFromBrelquist();

private:
    bool m_withProgress;
};

} // namespace QOR
