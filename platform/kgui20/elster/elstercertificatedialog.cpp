/*
 * Runs a form for a certificate's name, file and validity and appends the result to the JSON list
 * that qorElsterCertificateInfo names. The list is read before the form is built, so a damaged one
 * ends the call before the user has typed anything. After acceptance the entry is taken from the
 * form's widgets, added to the array in memory, and the whole array is written back.
 */
#include "kgui20/elster/elstercertificatedialog.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/elster/jsonarrayfile.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "kcore20/text/zdate.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

int ElsterCertificateDialog::add(QWidget* parent)
{
    const QString title = QStringLiteral("Neues ELSTER-Zertifikat hinzufügen");
    QJsonArray items;
    // A missing file is no error: items stays empty and the new certificate becomes the first.
    // Only a file that exists but holds no readable array stops here.
    if (QFileInfo::exists(qorElsterCertificateInfo::fileName()) && !readJsonArrayFile(qorElsterCertificateInfo::fileName(), &items)) {
        QorServices::Message::message(parent, title, QStringLiteral("Die Liste der ELSTER-Zertifikate ist beschädigt und wird nicht verändert."));
        return 0;
    }
    // The dialog lives on the stack and owns its widgets, so they can still be read after it
    // closes and go away when add returns. The lambdas below may therefore capture locals by
    // reference.
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("elsterZertifikatHinzufuegen"));
    dlg.setWindowTitle(title);
    auto* form = new QFormLayout(&dlg);
    auto* name = new QLineEdit(&dlg);
    name->setObjectName(QStringLiteral("name"));
    auto* file = new QLineEdit(&dlg);
    file->setObjectName(QStringLiteral("datei"));
    auto* browse = new QPushButton(QStringLiteral("Durchsuchen …"), &dlg);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(browse);
    auto* until = new QDateEdit(&dlg);
    until->setObjectName(QStringLiteral("gueltigBis"));
    until->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    until->setCalendarPopup(true);
    // A suggestion of three years from today that the user can change; Qt turns 29 February into
    // 28 February where the target year has no such day.
    until->setDate(zDate::today().toQDate().addYears(3));
    form->addRow(QStringLiteral("Bezeichnung:"), name);
    form->addRow(QStringLiteral("Zertifikatsdatei (.pfx):"), fileRow);
    form->addRow(QStringLiteral("Gültig bis:"), until);
    QObject::connect(browse, &QPushButton::clicked, &dlg, [&] {
        const QString chosen = rsFileDialog::getOpenFileName(&dlg, QStringLiteral("ELSTER-Zertifikat wählen"),
                                                             QorPlatformApi::Folders::userHome(),
                                                             QStringLiteral("ELSTER-Zertifikate (*.pfx)"));
        if (chosen.isEmpty())
            return;
        file->setText(QDir::toNativeSeparators(chosen));
        // A name the user has typed is kept. Only the last suffix is cut for the suggestion:
        // "anna.2.pfx" gives "anna.2".
        if (name->text().trimmed().isEmpty())
            name->setText(QFileInfo(chosen).completeBaseName());
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    form->addRow(buttons);
    // Ok closes the form only through accept() at the end; after a problem the form stays open
    // with its input.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        const QFileInfo chosen(QDir::fromNativeSeparators(file->text().trimmed()));
        QString problem;
        // The checks form a chain, so one problem is shown at a time, the name first. isFile()
        // also refuses an empty path and a folder, and "anna.PFX" passes because case is ignored.
        if (name->text().trimmed().isEmpty())
            problem = QStringLiteral("Bitte geben Sie eine Bezeichnung für das Zertifikat ein.");
        else if (!chosen.isFile() || chosen.suffix().compare(QLatin1String("pfx"), Qt::CaseInsensitive) != 0)
            problem = QStringLiteral("Bitte wählen Sie eine vorhandene Zertifikatsdatei (.pfx).");
        if (!problem.isEmpty()) {
            QorServices::Message::message(&dlg, title, problem);
            return;
        }
        dlg.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (QorServices::execDialog(&dlg, title) != QDialog::Accepted)
        return 0;
    QJsonObject entry;
    entry.insert(QStringLiteral("name"), name->text().trimmed());
    entry.insert(QStringLiteral("gueltigBis"), until->date().toString(QStringLiteral("dd.MM.yyyy")));
    entry.insert(QStringLiteral("medium"), 1);
    // Stored as an absolute path, so that it does not depend on the working directory of a later
    // run.
    entry.insert(QStringLiteral("datei"), QFileInfo(QDir::fromNativeSeparators(file->text().trimmed())).absoluteFilePath());
    items.append(entry);
    QString error;
    const QString target = qorElsterCertificateInfo::fileName();
    // The order matters: the folder must exist before the write, and a failed step skips the rest.
    // error stays empty when the target or the folder fails, and the message then ends after its
    // fixed sentence.
    if (target.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath())
        || !QOR::WholeFileWriter::writeAll(target, QJsonDocument(items).toJson(), &error, QOR::WholeFileWriter::Access::Private)) {
        QorServices::Message::message(parent, title,
                                      QStringLiteral("Das Zertifikat konnte nicht gespeichert werden. %1").arg(error.toHtmlEscaped()));
        return 0;
    }
    // The new entry is the last one, so the size is its index counted from 1: with two
    // certificates before, this gives 3.
    return items.size();
}
