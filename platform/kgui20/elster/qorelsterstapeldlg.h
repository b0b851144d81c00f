#pragma once
#include <QStringList>

class QWidget;

// The ELSTER batch of prepared filings ("stapel.json" in the outbox).
class qorElsterStapelDlg
{
public:
    // Shows the batch with the preselection "selectNotPrinted", "selectNotSent" or "selectNone".
    static void showDlg(QWidget* parent, const QString& preselection);
    static QStringList& calls();
};
