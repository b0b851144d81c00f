#pragma once
#include <QDialog>

namespace QOR {

// The booking overview window of the main window ("QORBankingOverviewDialog").
class BankingOverview : public QDialog
{
    Q_OBJECT
public:
    explicit BankingOverview(QWidget* parent = nullptr);
    // Closes the overview: widget itself when it is one, else the one below the main window.
    static void closeIfOpen(QWidget* widget);
};

} // namespace QOR
