#include "kgui20/wizards/einrichtungsassistenten.h"
#include "qorservices512/message.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/data/vezave.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include "qorservices512/interaction.h"
#include "kcore20/casefile/backuphandlers.h"
#include "kcore20/casefile/projektindex.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>

namespace {
QStringList& startedList()
{
    static QStringList l;
    return l;
}
} // namespace

void startKXAEinrichtung(QWidget* parent, int startpoint)
{
    startedList() << QStringLiteral("KXA(%1)").arg(startpoint);
    const QString title = QStringLiteral("Versanddienst einrichten");
    if (!rsCloudLoginDialog::checkCloudApi(parent, false))
        return;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud->isLoggedIn() && rsCloudLoginDialog(parent).exec() != 1)
        return;
    if (cloud->lastIdentityResult().isCompleted()) {
        QorServices::Message::message(parent, title, QStringLiteral("Ihr Konto ist für den Versanddienst bereits identifiziert."));
        return;
    }
    // The person to identify: the taxpayer of the open case, as far as entered.
    DatenBase* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    DatenBase* aa = v ? v->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true) : nullptr;
    auto field = [aa](const char* name) { return aa ? aa->getValue(QLatin1String(name)).getText().trimmed() : QString(); };
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("kxaIdentifizierung"));
    dlg.setWindowTitle(title);
    auto* form = new QFormLayout(&dlg);
    form->addRow(new QLabel(QStringLiteral("Für den Versand über den Versanddienst muss Ihr Konto einmal mit Ihren persönlichen "
                                           "Angaben identifiziert werden."),
                            &dlg));
    const struct
    {
        const char* key;
        const char* label;
        const char* caseField;
    } rows[] = {{"vorname", "Vorname:", "aa1_Vorname"},          {"nachname", "Nachname:", "aa1_Name"},
                {"geburtsdatum", "Geburtsdatum:", "aa1_Geburtsdatum"}, {"strasse", "Straße und Hausnummer:", "aa1_Strasse_Zusammengesetzt"},
                {"plz", "Postleitzahl:", "aa1_Postleitzahl"},      {"ort", "Wohnort:", "aa1_Wohnort"}};
    QMap<QString, QLineEdit*> edits;
    for (const auto& r : rows) {
        auto* edit = new QLineEdit(field(r.caseField), &dlg);
        edit->setObjectName(QLatin1String(r.key));
        form->addRow(QString::fromUtf8(r.label), edit);
        edits.insert(QLatin1String(r.key), edit);
    }
    auto* confirm = new QCheckBox(QStringLiteral("Ich bestätige, dass die Angaben zutreffen."), &dlg);
    confirm->setObjectName(QStringLiteral("bestaetigt"));
    form->addRow(confirm);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    form->addRow(buttons);
    QMap<QString, QString> person;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        person.clear();
        for (auto it = edits.constBegin(); it != edits.constEnd(); ++it)
            person.insert(it.key(), it.value()->text().trimmed());
        QString problem;
        for (auto it = person.constBegin(); it != person.constEnd() && problem.isEmpty(); ++it)
            if (it.value().isEmpty())
                problem = QStringLiteral("Bitte füllen Sie alle Felder aus.");
        if (problem.isEmpty() && !QDate::fromString(person.value(QStringLiteral("geburtsdatum")), QStringLiteral("dd.MM.yyyy")).isValid())
            problem = QStringLiteral("Bitte geben Sie das Geburtsdatum als TT.MM.JJJJ ein.");
        if (problem.isEmpty() && !confirm->isChecked())
            problem = QStringLiteral("Bitte bestätigen Sie Ihre Angaben.");
        if (!problem.isEmpty()) {
            QorServices::Message::message(&dlg, title, problem);
            return;
        }
        dlg.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (QorServices::execDialog(&dlg, title) != QDialog::Accepted)
        return;
    const rsCloudAccessManager::Error e = cloud->identify(person);
    if (!e.isOk()) {
        QorServices::Message::message(parent, e.title(), e.text());
        return;
    }
    QorServices::Message::message(parent, title, QStringLiteral("Ihr Konto ist jetzt für den Versanddienst identifiziert."));
}


bool qorRestoreBackupAssistent::start(QWidget* parent, int kind, QString& fallpfad)
{
    startedList() << QStringLiteral("Restore(%1,%2)").arg(kind).arg(fallpfad);
    const QString title = QStringLiteral("Sicherung wiederherstellen");
    const QString path = fallpfad.isEmpty() ? ProjektIndex::activeIndex().fileName() : fallpfad;
    const QList<QOR::BackupHandlers::Entry> backups = path.isEmpty() ? QList<QOR::BackupHandlers::Entry>()
                                                                     : QOR::BackupHandlers::backups(path);
    if (backups.isEmpty()) {
        QorServices::Message::message(parent, title, QStringLiteral("Für diesen Fall gibt es keine Sicherungen."));
        return false;
    }
    // Newest first: the one a user most often wants back.
    QStringList choices;
    for (int i = backups.size() - 1; i >= 0; --i)
        choices << QStringLiteral("%1 – %2")
                       .arg(backups.at(i).time.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                            backups.at(i).label.isEmpty() ? QStringLiteral("Sicherung") : backups.at(i).label);
    QorServices::Question q;
    q.kind = QorServices::Question::Choice;
    q.title = title;
    q.text = QStringLiteral("Welche Sicherung von %1 möchten Sie wiederherstellen?").arg(QFileInfo(path).fileName());
    q.buttons = choices;
    q.defaultButton = 0;
    const QorServices::Answer a = QorServices::Interaction::ask(q, [&]() {
        QorServices::Answer real;
        bool ok = false;
        const QString item = QInputDialog::getItem(parent, q.title, q.text, choices, 0, false, &ok);
        real.button = ok ? int(choices.indexOf(item)) : -1;
        return real;
    });
    if (a.button < 0 || a.button >= choices.size())
        return false;
    const QOR::BackupHandlers::Entry& chosen = backups.at(backups.size() - 1 - a.button);
    // The backup comes back beside the case, never over it: the case as it is stays.
    const QFileInfo info(path);
    const QString target = info.dir().filePath(QStringLiteral("%1 (Sicherung vom %2).%3")
                                                   .arg(info.completeBaseName(),
                                                        chosen.time.toString(QStringLiteral("dd.MM.yyyy hh-mm")), info.suffix()));
    QString error;
    if (!QOR::WholeFileWriter::copy(chosen.file, target, &error, QOR::WholeFileWriter::Access::Private)) {
        QorServices::Message::message(parent, title,
                                      QStringLiteral("Die Sicherung konnte nicht wiederhergestellt werden. %1").arg(error.toHtmlEscaped()));
        return false;
    }
    fallpfad = target;
    QorServices::Message::message(parent, title,
                                  QStringLiteral("Die Sicherung wurde als %1 wiederhergestellt. Ihr Fall %2 bleibt unverändert.")
                                      .arg(QDir::toNativeSeparators(target).toHtmlEscaped(), info.fileName().toHtmlEscaped()));
    return true;
}

QStringList EinrichtungsAssistenten::started() { return startedList(); }
void EinrichtungsAssistenten::noteStarted(const QString& what) { startedList() << what; }
void EinrichtungsAssistenten::clear() { startedList().clear(); }
