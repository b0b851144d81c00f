#include "duwizzarddialog.h"
#include "kcore20/rsoptionsglobal.h"
#include "qorservices512/message.h"
#include <QFileInfo>

QString DUWizzardDialog::sourceFile()
{
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"),
                                                           QStringLiteral("Private"));
}

int startDUWizzard(QWidget* parent, int kind, bool estModeActive)
{
    Q_UNUSED(estModeActive);
    const QString file = DUWizzardDialog::sourceFile();
    QString text = kind == 8 ? QStringLiteral("Die Daten des Vorjahres werden vollständig in einen neuen Fall übernommen.")
                             : QStringLiteral("Die ausgewählten Daten des Vorjahres werden in einen neuen Fall übernommen.");
    if (!file.isEmpty())
        text += QStringLiteral("\nQuelle: ") + QFileInfo(file).fileName();
    const int button = QorServices::Message::message(parent, QStringLiteral("Datenübernahme"), text,
                                                     {QStringLiteral("Übernehmen"), QStringLiteral("Abbrechen")}, 0);
    return button == 0 ? DUWizzardDialog::Fertig : DUWizzardDialog::Abgebrochen;
}
