#pragma once
#include <QStringList>

class QWidget;

// The ELSTER batch of prepared filings ("stapel.json" in the outbox): lists the returns on the
// batch and sends the chosen ones to the tax office, each with its send report; the filing is
// recorded in the return's case file.
class qorElsterStapelDlg
{
public:
    // Shows the batch with the preselection "selectNotPrinted", "selectNotSent" or "selectNone".
    static void showDlg(QWidget* parent, const QString& preselection);
    static QStringList& calls();
    // Sends the batch's rows (from 1) without certificate (0) or with one (registry index from 1);
    // answers the report page, one line per row.
    static QString sendRows(QWidget* parent, const QList<int>& rows, int certificate);
};
