#pragma once
#include <QObject>
#include <QStringList>

// Signal hub of the dialogs: parts that do not know each other meet here.
class rsDialogObserver : public QObject
{
    Q_OBJECT
public:
    static rsDialogObserver* getDialogObserver();

signals:
    // A dialog asks to show the pre-filled receipts with these ids.
    void showVastBelege(const QStringList& belege);
    // Bookings or receipts of the case changed.
    void bookingsChanged();

private:
    rsDialogObserver() = default;
};
