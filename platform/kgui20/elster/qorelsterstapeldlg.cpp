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
    if (batch.isDamaged()) {
        QorServices::Message::error(parent, QStringLiteral("Die Liste des ELSTER-Stapels \"%1\" ist beschädigt und kann nicht "
                                                           "gelesen werden. Sie bleibt unverändert erhalten.")
                                                .arg(qorElsterStapelData::fileName().toHtmlEscaped()));
        return;
    }
    const int count = batch.getTableDataPtr() ? batch.getTableDataPtr()->size() : 0;
    QorServices::Message::message(parent, QStringLiteral("ELSTER-Stapel"),
                                  count == 0 ? QStringLiteral("Der ELSTER-Stapel ist leer.")
                                             : QStringLiteral("Im ELSTER-Stapel liegen %1 Erklärungen.").arg(count));
}
