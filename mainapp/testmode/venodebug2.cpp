// The numbered developer commands 93-160 of debugHistory: developer option switches, framework
// dialogs for testing, the plausibility list of the ELSTER check and the resets of case data.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/filter/qor_themefilter.h"
#include "services/bescheidpruefung/core/bescheidpruefungcore.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/projektindexrelease.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/dialogs/qorplausilistendialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/interaction.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/text/rsglobalpath.h"
#include "kgui20/cloud/rscloudlogin2factordialog.h"
#include "kgui20/dataview/formviewer.h"
#include "kgui20/dialogs/qorprintdialog.h"
#include "kgui20/elster/qorprintcollection.h"
#include "kgui20/elster/abgabeagent.h"
#include "kgui20/elster/abgabeformmodel.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/widgets/belegeaufstellungenwidget.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkCore/wholefilewriter.h"
#include "QorSdkGui/combobox.h"
#include "QorSdkGui/lineedit.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorservices512/changepassworddialog.h"
#include "qorservices512/logindialog.h"
#include "qorservices512/qoroverviewpagetest.h"
#include "qorservices512/transparentmessage.h"
#include "qorservices512/waitcursor.h"
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMetaEnum>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <memory>

namespace {
// Option group in which the table-driven switches of debugSecondBlock are both read and written.
// Reading and writing must name the same group, or a toggle would not see its own last value.
const QString Private2 = QStringLiteral("Private");

// One on/off option that a command number toggles. debugSecondBlock does the whole toggle from
// such a row, so a plain new switch needs a row here and no case in the switch statement.
struct DebugSwitch2
{
    int id;
    const char* key;
    const char* wasOn;    // text when the option was on (now 0)
    const char* wasOff;   // text when the option was off (now 1)
};
// The rows are searched before the switch statement and a hit returns at once, so an id listed
// here must not also get a case below: that case would never run. Example: with enableNewHistory
// on, command 107 stores 0 and shows "neue History deaktiviert."; the next 107 stores 1 and shows
// the other text.
const DebugSwitch2 DebugSwitches2[] = {
    {94, "checkIfDifferentFileDeaktivieren", "Neuladen des bereits geladenen Falles ohne vorheriges Schließen deaktiviert.",
     "Neuladen des bereits geladenen Falles ohne vorheriges Schließen aktiviert."},
    {95, "disableStatusCalcAtDue", "Statusberechnung bei der Datenübernahme aktiviert.",
     "Statusberechnung bei der Datenübernahme deaktiviert."},
    {107, "enableNewHistory", "neue History deaktiviert.", "neue History aktiviert."},
    {108, "enableIndoRedo", "Undo/Redo deaktiviert.", "Undo/Redo aktiviert."},
    {117, "enableDlgSubFlyout", "DLGSublist-Flyout deaktiviert.", "DLGSublist-Flyout aktiviert."},
};

// Returns true only for an explicit yes. The deleting commands call it before they touch any data
// and leave on false, so a declined question changes nothing.
bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return rsError(parent, text, false, title, 0x2004).isYes();
}

// Flags the case as needing to be saved after a command has altered its data. A null root is
// tolerated and does nothing.
void markChanged(Vezave* root)
{
    if (root)
        root->SetSichernNoetig();
}

// Refreshes the help page after case data were deleted, but only when the main widget factory
// exists.
void reloadHelp()
{
    if (rsMainWidgetFactory::getMainWidgetFactory())
        rsMainWidgetFactory::reloadHelpPage(true);
}

// 104: the styled widgets and framework dialogs one after another; nothing entered is used.
void debugWidgetSampler(rsDroMainWindow* w)
{
    {
        // The inner block destroys this dialog before the next one opens. The layout takes widget
        // over from w into the dialog, and the stack does the same with edit and combo, so they
        // are deleted along with their new parents and do not pile up under the main window.
        QDialog dialog(w);
        auto* column = new QVBoxLayout(&dialog);
        auto* widget = new QOR::BelegeAufstellungenWidget(w);
        auto* stack = new QStackedWidget;
        auto* edit = new QOR::LineEdit(w, 0);
        edit->setText(QStringLiteral("hello"));
        edit->setFixedWidth(300);
        auto* combo = new QOR::ComboBox(w);
        combo->addItem(QStringLiteral("hallo"));
        combo->setFixedWidth(300);
        stack->addWidget(edit);
        stack->addWidget(combo);
        widget->setStackedWidget(stack);
        column->addWidget(widget);
        QorServices::execDialog(&dialog);
    }
    rsCloudLogin2FactorDialog(QString(), w).exec();
    QorServices::TransparentMessage::Buttons buttons;
    // The button's callback only writes a log line, which shows that the click arrived.
    buttons << qMakePair(QStringLiteral("Abbrechen"), std::function<void()>([] { rs_logInfo(QStringLiteral("TransparentMessage: cancel")); }));
    QorServices::TransparentMessage(w, buttons, 0).exec();
    // A new dialog per pass, so that the optional parts do not carry over: pass 0 shows the page
    // choice and the copy choice, pass 1 only the copy choice, passes 2 and 3 neither.
    for (int n = 0; n < 4; ++n) {
        QOR::PrintDialog print(w);
        if (n == 0)
            print.showPageChoice(1, 67, QString(), {}, 0);
        if (n < 2)
            print.showCopyChoice();
        print.exec();
        (void)print.pages();
    }
    const QString help = QStringLiteral("tech/passwortschutz.html");
    const QString intro = QStringLiteral("<b>Ich bin eine Headline</b><p>Lorem ipsum dolor sit amet, consetetur sadipscing elitr. "
                                         "Mehr dazu <a href=\"https://www.example.org/passwort\">hier</a>.</p>");
    const QString follow = QStringLiteral("<p>Noch Fragen? <a href=\"https://www.example.org/hilfe\">Zur Hilfe</a>.</p>");
    // The three login dialogs: asking for the password, removing it, a full login.
    struct LoginSample
    {
        // The samples below fill these members by position, so their order here must match the
        // order of the initialisers. All are strings, and a swap would compile without complaint.
        QString caption, intro, follow, userLabel, passwordLabel, saveText, hint, okText;
        // True only for the full login; the two password-only samples hide the user name field.
        bool withUser;
    };
    const LoginSample samples[] = {
        {QStringLiteral("Passwort-Abfrage"), QStringLiteral("Geben Sie bitte das Passwort ein:"), QString(), QString(), QString(),
         QString(), QString(), QOR::KnownButtonStrings::OK(), false},
        {QStringLiteral("Passwort entfernen"), QStringLiteral("Geben Sie bitte das bestehende Passwort ein:"), QString(), QString(),
         QString(), QString(), QString(), QOR::KnownButtonStrings::PasswortEntfernen(), false},
        {QStringLiteral("Login Dialog"), intro, follow, QStringLiteral("Username"), QStringLiteral("Passwort"),
         QStringLiteral("Passwort speichern"), QStringLiteral("Name der Katze, die meinen Hamster gefressen hat."),
         QOR::KnownButtonStrings::Anmelden(), true},
    };
    // Each sample gets its own LoginDialog, and every text is set even when empty, so the three
    // variants differ only by their row in the table.
    for (const LoginSample& sample : samples) {
        QorServices::LoginDialog login(w);
        login.setCaption(sample.caption);
        login.setIntroText(sample.intro);
        login.setFollowText(sample.follow);
        login.setUserNameLabel(sample.userLabel);
        login.setUserNameVisible(sample.withUser);
        login.setPasswordLabel(sample.passwordLabel);
        login.setPasswordVisible(true);
        login.setSavePasswordText(sample.saveText);
        login.setPasswordHint(sample.hint);
        login.setOkText(sample.okText);
        login.setCancelText(QOR::KnownButtonStrings::Abbrechen());
        login.setWindowFilePath(help);
        login.exec();
    }
    QorServices::ChangePasswordDialog change(w);
    change.setCaption(QStringLiteral("Passwort ändern"));
    change.setIntroText(intro);
    change.setFollowText(follow);
    change.setSavePasswordText(QStringLiteral("Passwort speichern"));
    change.setOkText(QOR::KnownButtonStrings::PasswortAendern());
    change.setCancelText(QOR::KnownButtonStrings::Abbrechen());
    change.setHelpPage(help);
    change.exec();
}

// 105: the active case's last delivery through the dispatch service as a JSON file on the desktop.
bool debugLirapaxJson(rsDroMainWindow* w, const ProjektIndex& active, Vezave* root)
{
    // root must not be null here; the caller sees to that by turning command 105 away when no case
    // is open. A missing Prt_ is allowed and leads to an empty list and a false result.
    const Prt_* prt = root->Prt();
    const QList<QOR::KXADaten::AbgabeEntry> entries = prt ? prt->getKXAVersandData(QorServices::BesitzerType(1)).getAbgabeEntries()
                                                          : QList<QOR::KXADaten::AbgabeEntry>();
    if (entries.isEmpty())
        return false;
    QOR::KXADaten::AbgabeEntry entry;
    // Searches from the end, so the last matching entry in the list wins. With data types 1, 2, 1,
    // 2 the loop stops at index 2. Without a match entry stays default-constructed, which is what
    // the validity test after the loop is for.
    for (int i = entries.size() - 1; i >= 0; --i)
        if (entries.at(i).getDatenArt() == ElsterAPI::TaxDataType(1)) {
            entry = entries.at(i);
            break;
        }
    if (!entry.isValid())
        return false;
    // Second source of the export: the ids and the date in the JSON come from entry, while the PDF
    // is built from the documents of this filing.
    const qorAbgabeDaten filing = AbgabeContainer(active).getLastAbgabe(QList<qorAbgabeDaten::Vorgangstyp>{qorAbgabeDaten::Vorgangstyp(8)},
                                                                       QorServices::BesitzerType(3));
    if (filing.isEmpty())
        return false;
    // Collected outside the inner block, because the pages are needed after the document container
    // has been released at the block's end.
    qorPrintPageList pages;
    {
        std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(active.documentContainer(1, 1, 2));
        // Document indexes run without gaps from 0, and the loop ends at the first one that
        // hasFile denies. The file names count from 1, so index 0 becomes ELSTER_1.pdf.
        for (int i = 0; filing.hasFile(2, i); ++i) {
            const QString target = QDir::toNativeSeparators(
                QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("ELSTER_%1.pdf").arg(i + 1)));
            if (store && store->getFile(filing.getDocumentContainerUUID(2, i), target))
                pages << qorPrintCollection::pagesOf(PdfDokument(target, i + 1, 1, 0));
        }
    }
    if (pages.isEmpty())
        return false;
    // Receives the path of the merged PDF. Once createTemporaryPdf has succeeded, this function
    // has to delete that file, which it does both when opening fails and after reading.
    QString compressed;
    if (!qorPrintCollection::createTemporaryPdf(pages, QStringLiteral("lirapax - Komprimiert"), compressed, false))
        return false;
    QFile pdf(compressed);
    if (!pdf.open(QIODevice::ReadOnly)) {
        QFile::remove(compressed);
        return false;
    }
    // The whole file is read into memory before it is closed and removed. Closing comes first
    // because Windows does not delete a file that is still open. Base64 turns every 3 bytes into 4
    // characters, so a 3 MB PDF adds about 4 MB to the JSON.
    const QByteArray base64 = pdf.readAll().toBase64();
    pdf.close();
    QFile::remove(compressed);
    // JSON numbers are doubles, which hold integers exactly up to 2 to the power of 53, so the
    // millisecond time stamp loses nothing. Base64 is pure ASCII, so the Latin-1 conversion is
    // exact too.
    const QJsonObject json{{QStringLiteral("anlieferungsUuid"), entry.getAnlieferungsUuid()},
                           {QStringLiteral("besitzer"), QStringLiteral("BEIDE")},
                           {QStringLiteral("datum"), double(entry.getAbgegebenAm().toMSecsSinceEpoch())},
                           {QStringLiteral("fallUuid"), QOR::global::getFallUuid(active)},
                           {QStringLiteral("pdf"), QString::fromLatin1(base64)},
                           {QStringLiteral("vezaveIdentifikationsnummer"), entry.getVezaveIdentifikationsNummer()},
                           {QStringLiteral("userGlobalId"), entry.getUserGlobalID().toString()}};
    const QString target = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QDir::separator()
                           + QStringLiteral("lirapaxAbgabe.json");
    if (!QOR::WholeFileWriter::writeAll(target, QJsonDocument(json).toJson(QJsonDocument::Indented), nullptr,
                                        QOR::WholeFileWriter::Access::Private))
        return false;
    // Shown only after the file has been written. Every earlier exit returns false without a
    // message, and the caller then reports the error, so the user sees one message either way.
    Hinweis(w, QStringLiteral("Hinweis"), QStringLiteral("Das lirapaxAbgabe-JSON wurde auf dem Desktop abgelegt."));
    return true;
}

// 150: new form models of the filing agent for the printout for the tax office and the copy.
void debugAbgabeFormModels()
{
    QOR::AbgabeAgent* agent = QOR::AbgabeAgent::instance(true);
    if (!agent)
        return;
    // Has to come before the models are built, since both are constructed with the value that
    // getBesitzer returns.
    agent->setBesitzer(3);
    agent->addRequest(QStringLiteral("formular_ausdruck_finanzamt"));
    // One bridge and one page vector serve both models, so the printout for the tax office and the
    // copy start from the same input. Each request is added just before its model is set.
    const std::shared_ptr<QOR::FormModelGuiBridge> bridge = std::make_shared<QOR::VezaveFormModelGuiBridge>();
    const QVector<Identifikator*> pages = makeIdentifikatorVector(nullptr);
    agent->setFormModel(new QOR::AbgabeFormModel(bridge, pages, agent->getBesitzer(), 0));
    agent->addRequest(QStringLiteral("formular_ausdruck_kopie"));
    agent->setCopyFormModel(new QOR::AbgabeFormModel(bridge, pages, agent->getBesitzer(), 0));
}
} // namespace

// Writes one "number;name" line per form id, in ascending order, and fills short gaps with
// ___LEER___ lines. Values that are not plain decimal numbers are skipped. Returns false when no
// usable id remains, in which case no file is written, or when writing fails.
bool writeFormIdCsv(const QHash<QString, QString>& ids, const QString& path)
{
    // The map sorts by number, which the gap logic below relies on: number - previous is unsigned
    // and must not go below zero. It also keeps one name per number, so if two ids share a value,
    // the one visited later replaces the other.
    QMap<quint32, QString> byNumber;
    for (auto it = ids.constBegin(); it != ids.constEnd(); ++it) {
        // These two names are excluded even if their value is numeric. Command 142 tests for the
        // same names and the same number format before it calls this function, so the two filters
        // must be changed together.
        if (it.key() == QLatin1String("IDM_FORMSTART") || it.key() == QLatin1String("IDM_FORMENDE"))
            continue;
        bool ok = false;
        // ok turns false for empty text, a sign such as in "-1", a prefix such as in "0x10" and
        // values beyond 32 bits.
        const uint number = it.value().trimmed().toUInt(&ok, 10);
        if (ok)
            byNumber.insert(quint32(number), it.key());
    }
    if (byNumber.isEmpty())
        return false;
    // A long gap gets no placeholder lines (a stray large number must not make a huge file); the
    // loop runs on 64 bits, so the top of the range does not wrap.
    const quint64 maxGap = 1000;
    QByteArray text;
    quint64 previous = 0;
    bool first = true;
    for (auto it = byNumber.constBegin(); it != byNumber.constEnd(); ++it) {
        const quint64 number = it.key();
        if (!first && number - previous <= maxGap)
            for (quint64 gap = previous + 1; gap < number; ++gap)
                text += QByteArray::number(gap) + ";___LEER___\n";
        text += QByteArray::number(number) + ';' + it.value().toUtf8() + '\n';
        previous = number;
        first = false;
    }
    return QOR::WholeFileWriter::writeAll(path, text);
}

// Runs the developer command id and returns true if this block knows it, even when the command was
// declined or failed; false means that the number is not handled here. The toggle table is tried
// first, then commands that need an open case are checked, then the matching case runs.
bool rsDroMainWindow::debugSecondBlock(int id)
{
    for (const DebugSwitch2& sw : DebugSwitches2) {
        if (sw.id != id)
            continue;
        rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
        // The old value is kept in was, because both the new value and the message depend on it
        // and the option has already been changed when the message appears.
        const bool was = opt->getBoolOption(QLatin1String(sw.key), Private2);
        opt->updateOptionData(QLatin1String(sw.key), Private2, was ? 0 : 1);
        Hinweis(this, QStringLiteral("Hinweis"), QString::fromUtf8(was ? sw.wasOn : sw.wasOff));
        // This switch also has a visible effect in the window, so the display is updated at once
        // from the value just stored.
        if (id == 108)
            setUndoRedoVisible(opt->getBoolOption(QLatin1String(sw.key), Private2));
        return true;
    }
    const ProjektIndex active = ProjektIndex::activeIndex();
    // May be null when no case is open. The toggles above return before this point and so work
    // without a case.
    Vezave* root = GetVezavePtrGlobal(active);
    // A guard ahead of the real switch: the commands listed here may use root without a null check
    // of their own. A new command that dereferences root has to be added to this list as well.
    switch (id) {
    case 105:
    case 106:
    case 109:
    case 132:
    case 133:
    case 136:
    case 137:
    case 138:
    case 139:
    case 140:
        // These work on the open case.
        if (!root) {
            Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Es ist kein Fall geöffnet."));
            return true;
        }
        break;
    default:
        break;
    }
    switch (id) {
    case 109: {
        // Builds the document only to exercise the code; the JSON, the overviews and the changed
        // lines are local and are dropped on return.
        QOR::BescheidpruefungCore core(nullptr, QorServices::BesitzerType(1));
        QString json;
        QMap<int, QVector<QOR::BescheidpruefungLine>> overviews;
        QVector<QOR::BescheidpruefungLine> changed;
        core.createBescheidpruefungDocument(json, false, overviews, changed);
        return true;
    }
    case 103: {
        QorServices::QorOverviewPageTest dialog(QStringLiteral("AA[M]"), this);
        // Passes the dialog's link signals to the application's shared link handler. Qt drops the
        // connection when the dialog is destroyed at the end of this case.
        connect(&dialog, &QorServices::QorOverviewPageTest::doLinkAction, rsLinkAction::getSingleInstanz(), &rsLinkAction::doLinkAction);
        QorServices::execDialog(&dialog);
        return true;
    }
    case 104:
        debugWidgetSampler(this);
        return true;
    case 105:
        if (!debugLirapaxJson(this, active, root))
            Hinweis(this, QStringLiteral("Fehler"), QStringLiteral("Fehler beim Erzeugen des lirapaxAbgabe-JSON."));
        return true;
    case 106: {
        QStringList hashes;
        // Unlike command 132, which shows the same list of documents, this one also passes the
        // hashes collected from the case.
        root->collectVaStBelegHashesVorjahr(hashes);
        const Prt_* prt = root->Prt();
        qorBelegabrufAssistent::showAllBelege(prt ? prt->getVastDataVorjahrList() : QList<qorVaStDaten>(), hashes);
        return true;
    }
    case 142: {
        // Lives until the case returns, so it covers the filtering, the writing and the start of
        // the file.
        const QorServices::WaitCursor wait;
        const QHash<QString, QString> ids = QOR::Translate::getInstance()->filter(QRegularExpression(QStringLiteral("^IDM_.*")),
                                                                                QRegularExpression(QStringLiteral("^formular.h")));
        const QString file = QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("formulare.csv"));
        bool any = false;
        // Looks for one id that writeFormIdCsv would accept and stops at the first hit. Without
        // it, an empty selection would make that function return false and be logged as a write
        // failure.
        for (auto it = ids.constBegin(); it != ids.constEnd() && !any; ++it) {
            bool ok = false;
            it.value().trimmed().toUInt(&ok, 10);
            any = ok && it.key() != QLatin1String("IDM_FORMSTART") && it.key() != QLatin1String("IDM_FORMENDE");
        }
        if (!any)
            return true;
        if (!writeFormIdCsv(ids, file))
            rs_logWarning(QStringLiteral("formulare.csv konnte nicht geschrieben werden: ") + file);
        if (QFileInfo::exists(file))
            QOR::global::runFile(file);
        return true;
    }
    case 150:
        debugAbgabeFormModels();
        return true;
    case 110: {
        rsCommonApplication* app = rsCommonApplication::instance();
        // Prefers the application's common main widget as the parent and falls back to this window
        // if the application object or that widget is absent.
        QWidget* parent = app && app->commonMainWidget() ? app->commonMainWidget() : this;
        std::unique_ptr<QOR::ThemeFilter> dialog(new QOR::ThemeFilter(parent, true));
        QorServices::execDialog(dialog.get());
        (void)dialog->pressedButton();
        return true;
    }
    case 132: {
        const Prt_* prt = root->Prt();
        qorBelegabrufAssistent::showAllBelege(prt ? prt->getVastDataVorjahrList() : QList<qorVaStDaten>());
        return true;
    }
    case 133:
        if (!askYesNo(this, QStringLiteral("Achtung"), QStringLiteral("Sollen jetzt wirklich alle Belege des Vorjahres gelöscht werden?")))
            return true;
        // Without a Prt_ there is no list to empty. The list is replaced by an empty one, not
        // edited entry by entry.
        if (Prt_* prt = root->Prt())
            prt->setVastDataVorjahrList({});
        markChanged(root);
        return true;
    case 136: {
        if (!askYesNo(this, QStringLiteral("Frage"),
                      QStringLiteral("Sollen alle Abgabelisten gelöscht werden? Alle Daten gehen unwiderruflich verloren.")))
            return true;
        AbgabeContainer container(active);
        // The ids of the stored documents are read from these filing records, so they must be
        // gathered before the list is emptied further down.
        const QList<qorAbgabeDaten> all = container.getAbgabeList();
        std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(active.documentContainer(1, 1, 2));
        // Walking the enum's meta data means that a document type added to Dokumenttyp later is
        // covered here without a change.
        const QMetaEnum types = QMetaEnum::fromType<qorAbgabeDaten::Dokumenttyp>();
        QStringList uuids;
        for (const qorAbgabeDaten& record : all)
            for (int k = 0; k < types.keyCount(); ++k) {
                const int type = types.value(k);
                // One type can have several files, numbered from 0 until hasFile says no. A record
                // with two files of one type and one of another yields up to three ids; empty ids
                // are left out.
                for (int n = 0; record.hasFile(type, n); ++n) {
                    const QString uuid = record.getDocumentContainerUUID(type, n);
                    if (!uuid.isEmpty())
                        uuids << uuid;
                }
            }
        // One rewrite of the store's index for all documents (a filing list may hold thousands).
        store->removeAll(uuids);
        // Comes after the documents were removed; the case is then marked for saving and the help
        // page is refreshed.
        container.setAbgabeList({});
        markChanged(root);
        reloadHelp();
        return true;
    }
    case 137:
    case 139: {
        const QString text = id == 137
            ? QStringLiteral("Sollen alle Steuerbescheide des aktuellen Jahres gelöscht werden? Alle Daten gehen unwiderruflich verloren.")
            : QStringLiteral("Sollen alle Steuerbescheide des Vorjahres gelöscht werden? Alle Daten gehen unwiderruflich verloren.");
        if (!askYesNo(this, QStringLiteral("Frage"), text))
            return true;
        // The current year's notices are the two person lists of "Losst_[M]"; their PDF parts
        // live inside the notices. Cases of this build keep no previous year's notice lists.
        bool removed = false;
        if (id == 137)
            if (DatenBase* area = root->child(QStringLiteral("Losst_[M]")))
                for (const char* name : {"Bds0001_", "Bds0002_"})
                    if (DatenBase* list = area->child(QLatin1String(name))) {
                        list->release();
                        removed = true;
                    }
        // If no list was found, the case is not marked as changed and the help page stays as it
        // is.
        if (removed) {
            markChanged(root);
            reloadHelp();
        }
        return true;
    }
    case 138:
        // Overwrites the data of both owner types with empty objects. Command 105 reads its
        // entries from the one stored for type 1.
        if (Prt_* prt = root->Prt()) {
            prt->setKXAVersandData(QOR::KXADaten(), QorServices::BesitzerType(1));
            prt->setKXAVersandData(QOR::KXADaten(), QorServices::BesitzerType(2));
        }
        return true;
    case 140: {
        // keep is handed to open below. A list dialog running under another filter mode is closed
        // first and keep becomes false; if the mode is already 0x100, nothing is closed and keep
        // stays true.
        bool keep = true;
        if (qorPlausilistenDialog::GetFiltermode() != 0x100) {
            qorPlausilistenDialog::kill();
            keep = false;
        }
        // May be null; the joint-filing argument below then becomes false instead of being
        // queried.
        PersonenList* persons = PN(active, 0);
        qorPlausilistenDialog::open(QorServices::DialogHelper::getDialogParent(),
                                    rs_replaceMacroText(QStringLiteral("ELSTER-Prüfung ohne Dialog-Plausi-Zuordnung")), 0x100, 0x1f,
                                    keep, persons && persons->getBeideErklaerungenAbgabe(), 3);
        return true;
    }
    case 122:
    case 123:
    case 124:
    case 125:
    case 126:
    case 127:
    case 128:
        // The seven ids share one handler, which receives the number and tells them apart itself.
        debugElsterTestAction(this, id);
        return true;
    case 135:
        elsterStapelSammeln();
        return true;
    case 160:
        korrigiereDatenversion(QString());
        return true;
    default:
        // Reached for every id that has neither a table row nor a case, which tells the caller
        // that nothing was done here.
        return false;
    }
}
