// Developer slot: the case statistics report from a folder of statistics files.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "mainapp/commands/webstatisticumgebung.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/waitcursor.h"
#include <QCoreApplication>
#include <QDir>
#include <memory>

void rsDroMainWindow::createWebStatistic()
{
    if (!developerSlotAllowed("createWebStatistic"))
        return;
    rsOptionsGlobal* options = rsOptionsGlobal::getInstance();
    const QString key = QStringLiteral("WebstatisticJsonDir");
    const QString section = QStringLiteral("Private");
    const QString lastDir = options->getOptionString(key, section);
    const QString dir = rsFileDialog::getExistingDirectory(
        this, QStringLiteral("Verzeichnis mit Statistik-Json-Dateien auswählen"), lastDir, QFileDialog::ShowDirsOnly);
    if (dir.isEmpty())
        return;

    auto wait = std::make_unique<QorServices::WaitCursor>();
    QCoreApplication::processEvents();
    const QString target = QDir::toNativeSeparators(QorPlatformApi::Folders::desktop() + QDir::separator()
                                                    + QStringLiteral("webstatistic.html"));
    WebStatisticMainProgress progress;
    WebStatisticTool tool(webStatisticUmgebung(&progress));
    QString error;
    const bool ok = tool.createWebStatisticHtml(dir, target, error);
    wait.reset();
    if (!ok) {
        Hinweis(this, QStringLiteral("Fehler"), error);
        return;
    }
    Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Statistik wurde auf dem Desktop als webstatistic.html erzeugt."));
    QOR::global::runFile(QOR::global::rs_getNativeUrl(target).toLocalFile());
    options->updateOptionDataNotPersistent(key, section, dir);
}
