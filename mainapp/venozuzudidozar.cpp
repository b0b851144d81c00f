// Actions on the cloud storage: "Backstage.Zuzudidozar.<command>" and
// "Backstage.Zuzudidozar.Modi(N).<command>".
#include "mainapp/backstagereshowguard.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/cloudfile.h"
#include "kcore20/replacedefbase.h"
#include "kcore20/rscloudaccessmanager.h"
#include "kcore20/rszuzudidozarutils.h"
#include "kgui20/rscloudlogindialog.h"
#include "kgui20/rsevents.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
rsCloudAccessManager* cloud() { return rsCloudAccessManager::getInstance(); }

// Splits at sep outside quotes; a quote character (" or ') opens a stretch the next one closes.
QStringList splitQuoted(const QString& text, QChar sep)
{
    QStringList parts;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == sep && !quoted) {
            parts << text.mid(start, i - start);
            start = i + 1;
        } else if (i == text.size() - 1) {
            parts << text.mid(start);
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\''))
            quoted = !quoted;
    }
    if (quoted)
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("!quotStarted Abschliessende Anfuehrungsstriche vergessen?"));
    return parts;
}

// The command in lower case without its argument list.
QString commandOf(const QString& part, QStringList* arguments)
{
    const QString lower = part.toLower();
    static const QRegularExpression withArguments(QStringLiteral("\\([^\\)]+\\)"));
    if (!withArguments.match(lower).hasMatch())
        return lower;
    const int open = lower.indexOf(QLatin1Char('('));
    const int close = lower.lastIndexOf(QLatin1Char(')'));
    if (arguments)
        *arguments = splitQuoted(lower.mid(open + 1, close - open - 1), QLatin1Char(','));
    return lower.left(open);
}

void cloudMessage(const QString& title, const QString& text)
{
    QorServices::Message::message(nullptr, rs_replaceMacroText(title), rs_replaceMacroText(text));
}

bool loggedInAfterAsking(QWidget* parent)
{
    if (!cloud()->isLoggedIn())
        rsCloudLoginDialog::showIfNeed(parent, 0);
    return cloud()->isLoggedIn();
}

void removeWorkingCopy(const QString& local)
{
    if (QFileInfo::exists(local)) {
        QFile::remove(local);
        QFile::remove(local + QStringLiteral(".acc"));
    }
}
} // namespace

void rsDroMainWindow::zuzudidozarAction(QString action)
{
    const QStringList parts = splitQuoted(action, QLatin1Char('.'));
    if (parts.size() == 3) {
        const QString command = commandOf(parts.at(2), nullptr);
        if (command == QLatin1String("anmelden")) {
            rsCloudLoginDialog::showIfNeed(this, 0);
        } else if (command == QLatin1String("abmelden")) {
            if (rsZuzudiDozarUtils::isZuzudiDozarFall(getFName())) {
                // Closing the cloud case ends with the logout.
                cloudLogoutPending = true;
                QOR::global::PostQtWmCommand(3079, 0L, this);
            } else {
                cloud()->logout();
            }
        } else {
            notHandled("zuzudidozarAction", action);
        }
        return;
    }
    if (parts.size() != 4)
        return;

    static const QRegularExpression modePattern(QStringLiteral("^modi\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = modePattern.match(parts.at(2).toLower());
    const PROGRAM_MODE mode = m.hasMatch() ? m.captured(1).toULong() : 0;
    const QString command = commandOf(parts.at(3), nullptr);
    if (command == QLatin1String("openfile"))
        openCloudFile(mode);
    else if (command == QLatin1String("openlastproject") || command == QLatin1String("due"))
        notHandled("zuzudidozarAction", action);
    else
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Unbekannter Befehl"));
}

void rsDroMainWindow::openCloudFile(PROGRAM_MODE mode)
{
    BackstageReshowGuard guard;
    const bool folderExists = QDir(rsZuzudiDozarUtils::cloudFileDirectory(true)).exists();
    if (!loggedInAfterAsking(nullptr)) {
        guard.arm();
        return;
    }
    if (cloud()->isServerAvailable() != 0) {
        cloudMessage(QStringLiteral("Keine Verbindung möglich"),
                     QStringLiteral("Zurzeit kann keine Verbindung zu $TR(ORVIK_WEB) hergestellt werden."));
        guard.arm();
        return;
    }
    if (rsZuzudiDozarUtils::isZuzudiDozarFall(getFName()))
        closeCloudFile();

    QList<cloudFile> listed;
    cloud()->loadFileList(listed, rsCloudAccessManager::FilterCurrentYear, rsCloudAccessManager::TypeAll);
    const cloudFile chosen = property("CloudFileFromOpenDialog").value<cloudFile>();
    setProperty("CloudFileFromOpenDialog", QVariant());
    const cloudFile* found = nullptr;
    for (const cloudFile& f : listed)
        if (!chosen.id.isEmpty() && f.id == chosen.id) {
            found = &f;
            break;
        }
    if (!found) {
        guard.arm();
        const QString account = cloud()->accountId().toString();
        if (!chosen.accountId.isEmpty() && chosen.accountId != account) {
            // Names come from the cloud: data in the text, never macros of it.
            QString text = QStringLiteral("<p>Die Datei <i>%1</i> gehört zu einem anderen $TR(ZELMKONTO).</p>")
                               .arg(rs_macroDataText(chosen.humanReadableFileName(), RepFormatHtml));
            if (!chosen.accountName.isEmpty())
                text += QStringLiteral("<p>Bitte melden Sie sich als \"%1\" an.</p>")
                            .arg(rs_macroDataText(chosen.accountName, RepFormatHtml));
            cloudMessage(QStringLiteral("$TR(ORVIK_WEB)"), text);
        } else {
            cloudMessage(QStringLiteral("$TR(ORVIK_WEB)"), QStringLiteral("Die Datei konnte nicht gefunden werden."));
        }
        return;
    }
    const cloudFile file = *found;
    if (!folderExists)
        return;

    const QString local = QorPlatformApi::Folders::confined(rsZuzudiDozarUtils::cloudFileDirectory(false), file.fileName());
    auto open = [&]() {
        if (openFileWithModeCheck(mode, local))
            return true;
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("opened Datei konnte nicht geoeffnet werden"));
        return false;
    };
    if (local.isEmpty()) {
        guard.arm();
        return;
    }
    const bool workingCopy = QFileInfo::exists(local) && QFileInfo::exists(file.accFileName());
    const rsCloudAccessManager::Error locked = cloud()->lockFile(file);
    if (!locked.isOk()) {
        cloudMessage(QStringLiteral("$TR(ORVIK_WEB)"),
                     cloud()->lockState(file) == 2 ? QStringLiteral("Diese Datei ist auf einem anderen Computer geöffnet. Bitte "
                                                                    "schließen Sie sie dort bevor Sie die Datei hier weiterbearbeiten.")
                                                   : locked.text());
        guard.arm();
        return;
    }
    // A working copy on this computer may hold changes the cloud has not seen yet: it is opened
    // as it is and never replaced.
    bool opened = false;
    if (workingCopy) {
        opened = open();
    } else {
        const rsCloudAccessManager::Error loaded = cloud()->downloadFile(file, local);
        if (loaded.isOk())
            opened = open();
        else
            QorServices::Message::message(nullptr, loaded.title(), loaded.text());
        if (!opened)
            removeWorkingCopy(local);
    }
    if (opened)
        return;
    if (cloud()->isLoggedIn())
        cloud()->unlockFile(file);
    guard.arm();
}
