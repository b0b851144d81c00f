// Developer slots of the main window for the program's dialogs and small utilities: opening a
// dialog named on the clipboard, the colour scheme, the module information, a refused connection.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/moduleinfo.h"
#include "kgui20/dataview/zwindialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/widgets/rswaitcursor.h"
#include "kkont20/kontframework.h"
#include "QorSdkGui/palette.h"
#include "qorplatformapi512/rslog.h"
#include <QClipboard>
#include <QGuiApplication>

namespace {
QString clipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

bool askToOpen(QWidget* parent, const QString& text)
{
    const rsError question(parent, QStringLiteral("Soll der Dialog \"%1\" geöffnet werden?").arg(text), false,
                           QStringLiteral("Frage"), 0x2004);
    return question.isYes();
}
} // namespace

void rsDroMainWindow::openDialogFromClipboardByPath()
{
    if (!developerSlotAllowed("openDialogFromClipboardByPath"))
        return;
    const QString path = clipboardText();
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

void rsDroMainWindow::openDialogFromClipboardByResourceId()
{
    if (!developerSlotAllowed("openDialogFromClipboardByResourceId"))
        return;
    const QString text = clipboardText();
    const int id = int(text.toULong());
    if (id == 0) {
        qor_logAssert("mainapp/testmode/venodevslots.cpp", __LINE__,
                      QStringLiteral("%1(%2) ist keine gültige Resource-Id.").arg(text).arg(0));
        return;
    }
    if (!askToOpen(this, text))
        return;
    auto* dialog = new zWinDialog(this, zResId(id, QString()), nullptr);
    if (!dialog->loadResource()) {
        delete dialog;
        Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Die Dialog-Ressource %1 gibt es nicht.").arg(id));
        return;
    }
    dialog->deleteOnClose(true);
    dialog->show();
}

void rsDroMainWindow::setFarbschema(int schema)
{
    if (!developerSlotAllowed("setFarbschema"))
        return;
    rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
    const QString key = QStringLiteral("DialogsSkin");
    if (!opt->hasOption(key, QString()) || opt->getOptionInt(key, QString()) == schema)
        return;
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
    if (!rs_writeModuleInfo(QString(), &target))
        Hinweis(this, QStringLiteral("Fehler"), QStringLiteral("Die Modulinformation konnte nicht nach %1 geschrieben werden.").arg(target));
}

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
