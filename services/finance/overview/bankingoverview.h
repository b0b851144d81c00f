#pragma once
#include "QorSdkGui/dialog.h"
#include "kcore20/bookings/boxitem.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include <QPointer>

namespace QOR {

class BookingOverviewMainpage;

// The booking overview window ("QORBankingOverviewDialog"): a frame around the overview's main
// page that does what reaches beyond the overview (cloud category change, set-up wizards,
// synchronisation, closing into a booking) and rebuilds the page when asked.
class BankingOverview : public Dialog
{
    Q_OBJECT
public:
    // mainWindow: the target of the set-up and synchronisation requests (its slots by name) and the
    // window that is shaded; may be null.
    BankingOverview(QWidget* mainWindow, QWidget* parent = nullptr);
    ~BankingOverview() override;

    // Closes the overview: the widget itself when it is one, else the one below the main window.
    static void closeIfOpen(QWidget* widget);
    // The splitter sizes of the pages for the program run.
    static BookingOverviewSettings& programSettings();

    BookingOverviewMainpage* mainPage() const { return m_mainPage; }
    int year() const { return m_year; }
    QWidget* dialogsButton() const { return m_dialogsButton; }

signals:
    void rebuildRequest();
    void closeFromBooking(QString p_bookingId);

public slots:
    void onShowBankingSetupRequest(QOR::BoxItem::Type type);
    void onToogleDesLernfeedbackRequest();
    void rebuild();

private slots:
    void onSynchronizeRequest();
    void onHelpClicked(QString p_path);
    void slotClose(QString p_bookingId);
    void slotCategoryChange(QString p_categoryId, QList<QOR::BoxItem> p_boxitems);
    void slotFinished(int result);
    void slotBookingsChanged(QList<QOR::BoxItem> p_changeBooking);
    void slotDialogs();
    void showFeedback();
    void slotYearChanged(int p_year);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public:
    void done(int result) override;

private:
    void buildContent();
    void updateStyle();
    // Asks whether to switch the learning feedback and switches it on a yes.
    void askLernfeedback();

    QWidget* m_content = nullptr;
    BookingOverviewMainpage* m_mainPage = nullptr;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_dialogsButton;
    int m_year;
};

} // namespace QOR

// Opens the booking overview of the open case over the main window; null when the case's automatic
// services belong to another cloud account (the user is told).
QOR::BankingOverview* showBankingOverview(QWidget* mainWindow, QWidget* parent);
