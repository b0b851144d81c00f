#include "kgui20/elster/qorelsterstapeldlg.h"
#include "kgui20/elster/qorelsterstapeldata.h"
#include "qorservices512/message.h"

QStringList& qorElsterStapelDlg::calls()
{
    static QStringList c;
    return c;
}

void qorElsterStapelDlg::showDlg(QWidget* parent, const QString& preselection)
{
    calls() << preselection;
    qorElsterStapelData batch;
    const int count = batch.getTableDataPtr() ? batch.getTableDataPtr()->size() : 0;
    QorServices::Message::message(parent, QStringLiteral("ELSTER-Stapel"),
                                  count == 0 ? QStringLiteral("Der ELSTER-Stapel ist leer.")
                                             : QStringLiteral("Im ELSTER-Stapel liegen %1 Erklärungen.").arg(count));
}
