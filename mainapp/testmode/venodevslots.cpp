// Developer slots of the main window for the program's dialogs and small utilities: the check of
// the dialog resources, the dialogs with their controls as JSON, opening a dialog named on the
// clipboard, the colour scheme, the module information, the help search index, a refused
// connection.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/moduleinfo.h"
#include "kgui20/dataview/zwindialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/widgets/rswaitcursor.h"
#include "kcore20/resources/dlgidtab.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/help/helpsearch.h"
#include "qordialogframework512/dialogmanager.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/winapisi.h"
#include "qorservices512/navipath.h"
#include "qorservices512/waitcursor.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "kkont20/kontframework.h"
#include "QorSdkGui/palette.h"
#include "qorplatformapi512/rslog.h"
#include <QClipboard>
#include <QGuiApplication>

namespace {
// Reads the ordinary clipboard, not the mouse selection some platforms keep. Without text on it
// the result is an empty string, which both callers turn into a stop before any dialog is made.
QString clipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

// Shows the text exactly as it came from the clipboard, so the user sees what would be opened.
// Only an answer that isYes() accepts lets the caller go on.
bool askToOpen(QWidget* parent, const QString& text)
{
    const rsError question(parent, QStringLiteral("Soll der Dialog \"%1\" geöffnet werden?").arg(text), false,
                           QStringLiteral("Frage"), 0x2004);
    return question.isYes();
}
} // namespace

// Treats the clipboard text as a path in the navigation tree. The tree is searched only after the
// user has agreed, and openDialogs() is reached only with a path that names an existing node.
void rsDroMainWindow::openDialogFromClipboardByPath()
{
    // Each developer slot in these sources starts with this gate, passing its own name. A refused
    // call leaves before it reads the clipboard, an option or a file.
    if (!developerSlotAllowed("openDialogFromClipboardByPath"))
        return;
    const QString path = clipboardText();
    // The order matters: an empty text ends here silently, and the question is never shown for it.
    if (path.isEmpty() || !askToOpen(this, path))
        return;
    rsNaviTreeBase_* tree = rs_getNaviTree();
    // A text that names no dialog of the navigation would open nothing without a word.
    if (!tree || !tree->getNode(path)) {
        Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Der Dialogpfad \"%1\" ist im Navigationsbaum nicht vorhanden.").arg(path));
        return;
    }
    openDialogs(path);
}

// Treats the clipboard text as the decimal id of a dialog resource and shows that dialog without
// the navigation tree.
void rsDroMainWindow::openDialogFromClipboardByResourceId()
{
    if (!developerSlotAllowed("openDialogFromClipboardByResourceId"))
        return;
    const QString text = clipboardText();
    // toULong() gives 0 for text that is not wholly a number, so 0 stands for both "no number" and
    // a literal zero. "1234" becomes 1234, while "12a" and an empty clipboard become 0 and are
    // refused below.
    const int id = int(text.toULong());
    if (id == 0) {
        qor_logAssert("mainapp/testmode/venodevslots.cpp", __LINE__,
                      QStringLiteral("%1(%2) ist keine gültige Resource-Id.").arg(text).arg(0));
        return;
    }
    if (!askToOpen(this, text))
        return;
    // This method owns the dialog until it is shown. A failed loadResource() therefore has to
    // delete it here, since it was never displayed and no close would come.
    auto* dialog = new zWinDialog(this, zResId(id, QString()), nullptr);
    if (!dialog->loadResource()) {
        delete dialog;
        Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Die Dialog-Ressource %1 gibt es nicht.").arg(id));
        return;
    }
    // From here on the dialog's lifetime ends with its closing. This is set before show() because
    // no pointer is kept after the method returns.
    dialog->deleteOnClose(true);
    dialog->show();
}

// Changes the stored colour scheme and applies it to the running program in the same call.
void rsDroMainWindow::setFarbschema(int schema)
{
    if (!developerSlotAllowed("setFarbschema"))
        return;
    rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
    const QString key = QStringLiteral("DialogsSkin");
    // Nothing happens when the option is unknown or already holds the wanted value, so the style
    // is not rebuilt for a scheme that is already stored.
    if (!opt->hasOption(key, QString()) || opt->getOptionInt(key, QString()) == schema)
        return;
    // The wait cursor is set and unset by hand. A return added between the two calls would leave
    // it standing.
    rs_setWaitCursor();
    opt->updateOptionData(key, QString(), schema);
    rs_setStyle(schema);
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON")))
        updateRibbon();
    rs_unsetWaitCursor();
}

void rsDroMainWindow::writeModuleInfo()
{
    if (!developerSlotAllowed("writeModuleInfo"))
        return;
    QString target;
    // Success is silent. The target is filled by the call and is read only for the failure
    // message, so that the user learns which path could not be written.
    if (!rs_writeModuleInfo(QString(), &target))
        Hinweis(this, QStringLiteral("Fehler"), QStringLiteral("Die Modulinformation konnte nicht nach %1 geschrieben werden.").arg(target));
}

// Provokes a refused connection on purpose. The SIGNAL and SLOT macros pass names as strings that
// are looked up at run time, so this compiles; the function pointer form of connect() would
// already fail to build.
void rsDroMainWindow::testSomething()
{
    if (!developerSlotAllowed("testSomething"))
        return;
    // Neither exists: Qt refuses the connection with a warning, which the program's message
    // handler logs.
    QObject::connect(this, SIGNAL(existiert()), this, SLOT(nicht()));
}

void rsDroMainWindow::verifyBuchungen()
{
    if (!developerSlotAllowed("verifyBuchungen"))
        return;
    // The findings are the accounts module's log lines.
    rs_setWaitCursor();
    QOR::QorBuchungenGenerator::verifyBuchungen(QString(), QStringLiteral("eurVerbucht"));
    rs_unsetWaitCursor();
}

// Walks the table of dialog ids and logs each entry whose dialog resource cannot be found. The log
// lines fall between beginCheckLog() and endCheckLog().
void rsDroMainWindow::checkResourcen()
{
    if (!developerSlotAllowed("checkResourcen"))
        return;
    const QString logPath = QOR_ApplicationDirectories::getWriteableHomeDir() + QStringLiteral("checkResourcen.txt");
    // Filled by beginCheckLog() and handed unchanged to endCheckLog(), together with the same
    // path. If the start fails, the method leaves without calling the end.
    bool inTest = false;
    if (!beginCheckLog(&inTest, logPath)) {
        Hinweis(this, QStringLiteral("Fehler"),
                QStringLiteral("Die Prüfdatei %1 konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(logPath)));
        return;
    }
    rs_logInfo(QStringLiteral("CheckResourcen"));
    namespace SI = QorPlatformApi::WinApi::SI;
    // The loop has no upper bound; the table ends at the first entry with both id 0 and an empty
    // module name. An entry with only one of the two is still checked.
    for (int i = 0;; ++i) {
        const int id = QOR::global::getIdFromDlgIdTabByIndex(i);
        const QString module = QOR::global::getStrFromDlgIdTabByIndex(i);
        if (id == 0 && module.isEmpty())
            break;
        const zResId res(id, module);
        // A module already loaded in the process is used as it is; loadLibrary() is called only
        // when there is no handle yet.
        SI::HMODULE handle = SI::getModuleHandle(res.moduleName());
        if (!handle)
            handle = SI::loadLibrary(res.moduleName());
        // A module that cannot be loaded is reported like a missing resource. The id is padded to
        // five digits, so 123 is logged as 00123.
        if (!handle || !SI::findResource(handle, res.resourceName(), SI::RT_DIALOG()))
            rs_logError(QStringLiteral("Resource nicht gefunden: %1 %2").arg(id, 5, 10, QLatin1Char('0')).arg(module));
    }
    endCheckLog(inTest, logPath);
}

// Adds a node's dialog to the array, then descends into its children, so a parent stands before
// its children in the export.
void rsDroMainWindow::collectDialogsAsJson(rsNaviNode* node, QJsonArray& array)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    // A node the main filter hides ends the descent, which drops its whole subtree too.
    if (!node || !tree || !tree->showInMainFilter(node, true))
        return;
    // Only nodes of type 0 or 2 yield an entry of their own. Other types are passed through, and
    // their children are still visited.
    if (node->getType() == 0 || node->getType() == 2) {
        QString name = node->getName();
        // Keeps only the part after the last backslash, then cuts at a bracket: "Kosten\Fahrt
        // (neu)" becomes "Fahrt (neu)" and then "Fahrt " with its trailing blank.
        if (name.contains(QLatin1Char('\\')))
            name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
        // Each kind of bracket is cut in turn, so the name ends before the leftmost bracket
        // whichever kind it is. A name that starts with one becomes empty.
        for (const QChar c : {QLatin1Char('['), QLatin1Char('{'), QLatin1Char('(')})
            if (name.contains(c))
                name = name.left(name.indexOf(c));
        // Owners 0 to 3 are taken over; anything else, such as -1 or 4, becomes 0.
        const int shown = node->getShowOwner();
        const int owner = shown >= 0 && shown <= 3 ? shown : 0;
        const QString dataPath = node->getDatapath().toString();
        const QorServices::NaviPath naviPath(node->getDlgPath());
        const Elements::Controller::ServiceProvider provider(dataPath, naviPath.toString(), name, owner);
        // The controller is freed at the end of this block, before the children are visited, so
        // the recursion does not pile up controllers. A node without a controller is skipped.
        std::unique_ptr<Elements::Controller::DialogController> controller(
            Manager::DialogManager::instance(0)->createDialogController(provider, nullptr));
        if (controller) {
            controller->prepare();
            controller->addDialogAsJson(array, dataPath, false);
        }
    }
    // Children must be visible and then pass the filter on entry; the top-level nodes given by the
    // caller are tested by the filter alone.
    for (rsNaviNode* child = node->getFirstChild(); child; child = node->getNextChild(child))
        if (child->isVisible())
            collectDialogsAsJson(child, array);
}

// Asks for the target file first, collects the dialogs of all top-level nodes in memory and writes
// them in one go at the end.
void rsDroMainWindow::createJsonFileOfControlsFromDialogs()
{
    if (!developerSlotAllowed("createJsonFileOfControlsFromDialogs"))
        return;
    const QString path = rsFileDialog::getSaveFileName(this, QStringLiteral("Liste der Controls speichern unter..."), QString(),
                                                       QStringLiteral("JSON files (*.json)"));
    if (path.isEmpty())
        return;
    QorServices::WaitCursor wait;
    // Lets waiting events, such as repaints after the file dialog, run before the long walk
    // through the tree starts.
    QCoreApplication::processEvents();
    rsNaviTreeBase_* tree = rs_getNaviTree();
    if (!tree)
        return;
    // The tree's root holds the top-level themes; a tree without them has nothing to export.
    if (tree->topLevelCount() == 0) {
        // Declared after the wait cursor object, so it is destroyed first. The two stay properly
        // nested around the message box.
        QorServices::NoOverrideCursor normal;
        Hinweis(this, QStringLiteral("Fehler"), QStringLiteral("Dialoge konnten nicht exportiert werden."));
        return;
    }
    QJsonArray dialogs;
    for (rsNaviNode* top : tree->topLevelNodes())
        collectDialogsAsJson(top, dialogs);
    // The file holds one object whose key "dialogs" carries the array. The array may be empty if
    // the filter lets no node through.
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("dialogs"), dialogs}}).toJson();
    QString why;
    // The outcome is kept until the cursor object below exists, since either result ends in a
    // message box. The reason is shown only on failure.
    const bool written = QOR::WholeFileWriter::writeAll(path, json, &why);
    QorServices::NoOverrideCursor normal;
    if (!written) {
        Hinweis(this, QStringLiteral("Fehler"),
                QStringLiteral("Die Dialoge konnten nicht als %1 exportiert werden: %2").arg(QDir::toNativeSeparators(path), why));
        return;
    }
    Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Dialoge wurden als %1 exportiert.").arg(path));
}

void rsDroMainWindow::testRenewSearchIndex()
{
    if (!developerSlotAllowed("testRenewSearchIndex"))
        return;
    // Without an indexer the slot does nothing. The options are set before the index is generated.
    if (QOR::IndexerProcess* indexer = getHelpIndexer()) {
        indexer->setOptions(1);
        indexer->genIndex();
    }
}
