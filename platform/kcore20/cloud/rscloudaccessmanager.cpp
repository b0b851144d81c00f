/*
 * Implements the account service on the local disk: accounts, login sessions, a receipt box, tax
 * cases with their locks and bank connections are JSON files below a cloud root. An operation
 * usually starts with check() or checkOrTimeout(), which answer shutdown, a forced failure or a
 * missing login, then works in the folder given by accountFolder() and returns an Error. The login
 * lives in session.json plus a hashed record in the account's folder, and both must agree. Lists
 * that several programs change go through SharedJsonFile callbacks, while bank sessions, setup
 * transactions, forced failures and cached case lists live only in this object. For banks the
 * order is login(), loginBrelquist(), then repeated contactSetup() calls.
 */
#include <QDate>
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/globalinst.h"
#include <QTimer>
#include <QNetworkReply>
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "qorplatformapi512/clock.h"
#include "qorplatformapi512/folders.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/wholefilewriter.h"
#include "QorSdkCore/sharedjsonfile.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QSysInfo>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>
#include <QRegularExpression>
#include <unistd.h>
#include "qorplatformapi512/rslog.h"

namespace {

// The root is asked for anew at each call, so a change of the selected server takes effect with
// the next path that is built.
QString cloudPath(const QString& name) { return rsCloudAccessManager::getInstance()->getCloudServers()->cloudRoot() + "/" + name; }

// A missing, unreadable or damaged file gives the same empty object. Code that must tell these
// cases apart, above all before writing the file back, uses readBytes() with a parse error or
// SharedJsonFile instead.
QJsonObject readObject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // The parent folder is created on demand, so callers may write into an account's subfolders
    // before anything else has made them. If that fails, the write below reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QOR::FileSystemHelper::writeFile(path, bytes);
}

// False means that the file could not be opened, and out then keeps its old content. An empty file
// counts as read and gives empty bytes.
bool readBytes(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return true;
}

QByteArray digest(const QString& password, const QByteArray& salt)
{
    // The hash, the 20000 rounds and the length of 32 bytes are not stored with a record. Changing
    // one of them makes the verifiers already on disk fail for the right password.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 20000, 32);
}

// A secret is stored as a random salt and the digest of secret and salt, never in clear.
QJsonObject secretRecord(const QString& secret)
{
    // Each record gets its own 16 random bytes, so two accounts with the same password still have
    // different verifiers.
    QByteArray salt(16, 0);
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QJsonObject{{"salt", QString::fromLatin1(salt.toBase64())},
                       {"verifier", QString::fromLatin1(digest(secret, salt).toBase64())}};
}

// A login session is bound to the account it was issued for and to this user on this computer:
// its token is checked against the account's session record, so a session file that was copied
// or edited to name another account opens nothing.
QString sessionBinding(const QString& accountId, const QString& token)
{
    // The four parts have a fixed order and separators, for example "token|17|1000@host". The text
    // is only ever hashed, so any change to its form, and also a new host name, ends the sessions
    // given out before.
    return token + QLatin1Char('|') + accountId + QLatin1Char('|') + QString::number(::getuid()) + QLatin1Char('@')
           + QSysInfo::machineHostName();
}

QJsonObject sessionRecord(const QString& accountId, const QString& token)
{
    QByteArray salt(16, 0);
    for (char& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    // The token is random: a plain salted hash suffices and keeps the check cheap.
    const QByteArray hash = QCryptographicHash::hash(salt + sessionBinding(accountId, token).toUtf8(), QCryptographicHash::Sha256);
    return QJsonObject{{"salt", QString::fromLatin1(salt.toBase64())}, {"hash", QString::fromLatin1(hash.toBase64())}};
}

// Rebuilds the hash from the record's own salt and compares it. An empty token and a record
// without a hash are turned down first, so an empty JSON object never matches.
bool matchesOneSession(const QJsonObject& record, const QString& accountId, const QString& token)
{
    const QByteArray salt = QByteArray::fromBase64(record.value("salt").toString().toLatin1());
    const QByteArray hash = QByteArray::fromBase64(record.value("hash").toString().toLatin1());
    return !token.isEmpty() && !hash.isEmpty()
           && QCryptographicHash::hash(salt + sessionBinding(accountId, token).toUtf8(), QCryptographicHash::Sha256) == hash;
}

// The account's record holds the sessions given out to its programs (several may run at once).
bool matchesSession(const QJsonObject& record, const QString& accountId, const QString& token)
{
    for (const QJsonValue& v : record.value("sitzungen").toArray())
        if (matchesOneSession(v.toObject(), accountId, token))
            return true;
    return false;
}

// The account id becomes a folder name here. When confined() gives no folder for it, the path is
// empty, and callers take that as an account without sessions.
QString sessionRecordPath(const QString& accountId)
{
    const QString folder = QorPlatformApi::Folders::confined(cloudPath("accounts"), accountId);
    return folder.isEmpty() ? QString() : folder + "/sitzung.json";
}

// Adds the new session to the account's record (and drops the one it replaces); the newest
// sixteen are kept.
bool recordSession(const QString& accountId, const QString& token, const QString& replaced = QString())
{
    const QString path = sessionRecordPath(accountId);
    if (path.isEmpty())
        return false;
    QOR::SharedJsonFile record(path);
    // The whole change runs inside the store's callback, so a login of another program at the same
    // moment is not lost between reading and writing.
    const QOR::SharedJsonFile::Result r = record.updateObject([&](QJsonObject& o) {
        // Copies the sessions except the replaced one, which can only be found by hashing the old
        // token against each entry, since the record does not hold tokens.
        QJsonArray kept;
        for (const QJsonValue& v : o.value("sitzungen").toArray())
            if (replaced.isEmpty() || !matchesOneSession(v.toObject(), accountId, replaced))
                kept.append(v);
        kept.append(sessionRecord(accountId, token));
        // New entries go to the end, so the first is the oldest. With sixteen stored sessions a
        // new login makes seventeen and the first one goes; that program then finds itself logged
        // out.
        while (kept.size() > 16)
            kept.removeFirst();
        o["sitzungen"] = kept;
        return true;
    });
    if (r == QOR::SharedJsonFile::Damaged)
        QFile::remove(path);   // a damaged record gives no session; the next login starts it anew
    return r == QOR::SharedJsonFile::Ok;
}

void dropSession(const QString& accountId, const QString& token)
{
    // The file must exist already: recordSession() shows that an update also starts a missing
    // record, and a logout has no reason to create one.
    const QString path = sessionRecordPath(accountId);
    if (path.isEmpty() || !QFile::exists(path))
        return;
    QOR::SharedJsonFile(path).updateObject([&](QJsonObject& o) {
        // Only the entry of this token is left out, so other programs logged in to the same
        // account keep their sessions.
        QJsonArray kept;
        for (const QJsonValue& v : o.value("sitzungen").toArray())
            if (!matchesOneSession(v.toObject(), accountId, token))
                kept.append(v);
        o["sitzungen"] = kept;
        return true;
    });
}

bool matchesSecret(const QJsonObject& record, const QString& secret)
{
    // Serves passwords as well as login tokens, since secretRecord() writes both. A record without
    // a verifier is refused before the slow digest is computed.
    const QByteArray salt = QByteArray::fromBase64(record.value("salt").toString().toLatin1());
    const QByteArray verifier = QByteArray::fromBase64(record.value("verifier").toString().toLatin1());
    return !verifier.isEmpty() && digest(secret, salt) == verifier;
}

// A state the program does not know (a newer service, a damaged record) counts as an error of the
// service, never as a value outside the enumeration.
CloudIdentityResult::ResultStatus statusOf(const QJsonObject& o, const char* key)
{
    // A missing key or a value that is no whole number reads as NotSetUp. The range check below
    // relies on Ok being the lowest and Error the highest value of the enumeration, so new states
    // belong between them.
    const int v = o.value(key).toInt(CloudIdentityResult::NotSetUp);
    if (v < CloudIdentityResult::Ok || v > CloudIdentityResult::Error)
        return CloudIdentityResult::Error;
    return static_cast<CloudIdentityResult::ResultStatus>(v);
}

} // namespace

namespace {
// A store of the service that could not be changed: the reason the store gave the user.
rsCloudAccessManager::Error storeError(const QOR::SharedJsonFile& store)
{
    // Carries the store's own text where it has one, because that names the actual cause; the
    // general sentence is the fallback for an empty text.
    return rsCloudAccessManager::Error(rsCloudAccessManager::Error::ServerError, QStringLiteral("Serverfehler"),
                                       store.errorString().isEmpty() ? QStringLiteral("Die Daten des Kontos konnten nicht gespeichert werden.")
                                                                     : store.errorString());
}

// The answer of a change to one entry of a store: nothing to change means the entry is not there.
rsCloudAccessManager::Error storeResult(QOR::SharedJsonFile::Result r, const QOR::SharedJsonFile& store)
{
    // A callback that returns false leads to Unchanged. The deleting and changing methods use this
    // for "id not found", so their callbacks must return true as soon as they have touched the
    // list.
    if (r == QOR::SharedJsonFile::Unchanged)
        return rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::NotFound);
    return r == QOR::SharedJsonFile::Ok ? rsCloudAccessManager::Error() : storeError(store);
}
} // namespace

rsCloudAccessManager::Error rsCloudAccessManager::Error::fromType(int type)
{
    // A number without a case of its own keeps its type and shows up in the text, for instance
    // "Unbekannter Fehler (999).". Forced failures may therefore use numbers outside the
    // enumeration.
    switch (type) {
    case NoError:
        return Error();
    case NotLoggedIn:
        return Error(type, QStringLiteral("Nicht angemeldet"),
                     QStringLiteral("Sie sind nicht an Ihrem Konto angemeldet. Bitte melden Sie sich an."));
    case NetworkError:
        return Error(type, QStringLiteral("Keine Verbindung"),
                     QStringLiteral("Der Server ist nicht erreichbar. Bitte prüfen Sie Ihre Internetverbindung."));
    case Timeout:
        return Error(type, QStringLiteral("Zeitüberschreitung"),
                     QStringLiteral("Der Server hat nicht rechtzeitig geantwortet. Bitte versuchen Sie es später erneut."));
    case ServerError:
        return Error(type, QStringLiteral("Serverfehler"),
                     QStringLiteral("Bei der Verarbeitung auf dem Server ist ein Fehler aufgetreten."));
    case Unauthorized:
        return Error(type, QStringLiteral("Anmeldung abgelaufen"),
                     QStringLiteral("Ihre Anmeldung ist nicht mehr gültig. Bitte melden Sie sich erneut an."));
    case NotFound:
        return Error(type, QStringLiteral("Nicht gefunden"),
                     QStringLiteral("Der angeforderte Eintrag wurde auf dem Server nicht gefunden."));
    case ServiceUnavailable:
        return Error(type, QStringLiteral("Dienst nicht verfügbar"),
                     QStringLiteral("Der Dienst ist zurzeit nicht verfügbar."));
    case InvalidData:
        return Error(type, QStringLiteral("Ungültige Daten"),
                     QStringLiteral("Die Daten vom Server sind unvollständig oder beschädigt."));
    case Aborted:
        return Error(type, QStringLiteral("Abgebrochen"), QStringLiteral("Die Anfrage wurde abgebrochen."));
    default:
        return Error(type, QStringLiteral("Fehler"), QStringLiteral("Unbekannter Fehler (%1).").arg(type));
    }
}


int FinanzenStatus::stringToSource(const QString& name)
{
    // Only "COOPERATION", in upper or lower case, gives the second source. Every other text, the
    // empty one included, falls back to Brelquist, so this is no test of whether a name is valid.
    return name.compare(QLatin1String("COOPERATION"), Qt::CaseInsensitive) == 0 ? Cooperation : Brelquist;
}

QString FinanzenStatus::sourceToString(int source)
{
    // Unlike stringToSource() this has no fallback: an unknown number gives an empty name, which
    // getAccounts() uses to reject the source. The lower-case form of the name is also part of the
    // accounts' file name.
    switch (source) {
    case Brelquist:
        return QStringLiteral("BRELQUIST");
    case Cooperation:
        return QStringLiteral("COOPERATION");
    default:
        return QString();
    }
}

int rsCloudServers::serverFromString(const QString& name)
{
    // Spaces around the name and its case do not matter: " TEST " is compared as "test". The
    // comparison runs against serverName(), so a new server needs an entry there and in the list
    // below.
    const QString n = name.trimmed().toLower();
    for (int server : {ServerProduktion, ServerTest, ServerAbnahme})
        if (n == serverName(server))
            return server;
    return ServerUnbekannt;
}

int rsCloudServers::MemberShipTestModeFromString(const QString& name)
{
    // Accepts the same loose spelling as serverFromString(). A text that is none of the three
    // words gives MitgliedschaftUnbekannt instead of one of the real modes.
    const QString n = name.trimmed().toLower();
    return n == QLatin1String("keine") ? MitgliedschaftKeine
           : n == QLatin1String("abgelaufen") ? MitgliedschaftAbgelaufen
           : n == QLatin1String("aktiv") ? MitgliedschaftAktiv
                                         : MitgliedschaftUnbekannt;
}

QString rsCloudServers::serverName(int server)
{
    // These names must stay lower-case, because serverFromString() compares lowered input with
    // them, and cloudRoot() builds the folder name from them, such as "zelm.test".
    switch (server) {
    case ServerProduktion: return QStringLiteral("produktion");
    case ServerTest: return QStringLiteral("test");
    case ServerAbnahme: return QStringLiteral("abnahme");
    default: return QString();
    }
}

QStringList rsCloudServers::testServerNames() { return {serverName(ServerTest), serverName(ServerAbnahme)}; }

QString rsCloudServers::cloudRoot() const
{
    // Only the test servers leave the user's normal cloud folder. For them the folder "zelm." plus
    // server name is looked up below the configured test data root and must exist already.
    if (!isTestServer(m_server))
        return QorPlatformApi::Folders::cloudRoot();
    const TellumarParameter* params = rs_getConstTellumarParameterPtr();
    const QString root = params ? params->getTestDataRootDir() : QString();
    const QString folder = root.isEmpty() ? QString() : QorPlatformApi::Folders::confined(root, QStringLiteral("zelm.") + serverName(m_server));
    // Without the test environment's folder the server has no accounts; nothing is written
    // into the user's cloud in its place.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QStringLiteral("/nonexistent/zelm.") + serverName(m_server);
}

rsCloudServers::Server rsCloudServers::getCurrentServer() const
{
    Server s;
    // Test servers show their own name; everything else is reported as "local".
    s.name = isTestServer(m_server) ? serverName(m_server) : QStringLiteral("local");
    s.WebBrowserUrl = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("CloudWebBrowserUrl"), QStringLiteral("Private"),
                                                                      QStringLiteral("https://web.orvik-konto.de"));
    return s;
}

rsCloudServers::CloudApiInfo rsCloudServers::getCloudApiInfo() const
{
    CloudApiInfo info;
    info.serverName = QStringLiteral("local");
    // The value 24 stands both when nobody is logged in and when the account's status.json has no
    // usable apiVersion, so a caller cannot tell a stored 24 from the default.
    info.version = 24;
    const QString folder = rsCloudAccessManager::getInstance()->accountFolder();
    if (!folder.isEmpty()) {
        const QJsonObject st = readObject(folder + "/status.json");
        info.version = static_cast<unsigned int>(st.value("apiVersion").toInt(24));
    }
    return info;
}

rsCloudAccessManager* rsCloudAccessManager::getInstance()
{
    // Created at the first call and shared by the whole program. cloudPath() comes back through
    // this function, so the constructor must not use it: entering the initialisation of a local
    // static again is undefined behaviour.
    static rsCloudAccessManager m;
    return &m;
}

void rsCloudAccessManager::prepareShutdown()
{
    // Set first, so that check() turns new operations away with ServiceUnavailable while the
    // downloaded documents are being removed.
    m_shuttingDown = true;
    removeDownloadedDocuments();
}

void rsCloudAccessManager::removeDownloadedDocuments()
{
    const QString folder = QorPlatformApi::Folders::privateDocuments();
    // The empty folder has to be caught here: a QDir made from an empty path means the current
    // directory, and the loop below would delete the files found there.
    if (folder.isEmpty())
        return;
    // Takes the files directly in the folder, hidden ones too. Subfolders and their content stay.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(f.absoluteFilePath());
}

QOR::UserGlobalId rsCloudAccessManager::registerAccount(const QString& name, const QString& password)
{
    // This form may also be used on an existing name: with onlyNew false the account keeps its id
    // and gets a new password. The error text is only written to the log.
    QString error;
    return registerAccount(name, password, false, &error);
}

QOR::UserGlobalId rsCloudAccessManager::registerAccount(const QString& name, const QString& password, bool onlyNew, QString* error)
{
    // The account list is read and changed under its lock: two programs registering at once both
    // keep their account, and a damaged list is never written over.
    QOR::SharedJsonFile users(cloudPath("users.json"));
    QString id;
    // Both a taken name and other outcomes can leave the list unwritten. The flag lets the code
    // after the update tell the duplicate from a failed store and give the matching text.
    bool taken = false;
    const QOR::SharedJsonFile::Result r = users.updateObject([&](QJsonObject& all) {
        QJsonObject u = all.value(name).toObject();
        // The test lies inside the callback because only there the list is held: a check before
        // the update could miss a name that another program adds in between.
        if (onlyNew && all.contains(name)) {
            taken = true;
            return false;
        }
        // An existing entry keeps its id, since the account's folder, and with it the cases,
        // receipts and sessions, is found by that id. Only a new name gets a fresh one.
        id = u.value("id").toString();
        if (id.isEmpty())
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QJsonObject secret = secretRecord(password);
        u["id"] = id;
        u["salt"] = secret.value("salt");
        u["verifier"] = secret.value("verifier");
        all[name] = u;
        return true;
    });
    if (taken) {
        if (error)
            *error = QStringLiteral("Für diese E-Mail-Adresse gibt es bereits ein Konto. Bitte melden Sie sich an.");
        return QOR::UserGlobalId();
    }
    // The folder is made only after the list was stored, because the || stops at the first
    // failure. The text below uses the same order: r still Ok means that it was the folder that
    // failed.
    if (r != QOR::SharedJsonFile::Ok || !QDir().mkpath(cloudPath("accounts/" + id))) {
        if (error)
            *error = r == QOR::SharedJsonFile::Ok ? QStringLiteral("Der Ordner des Kontos konnte nicht angelegt werden.") : users.errorString();
        rs_logError(QStringLiteral("Cloud: Konto nicht angelegt: ") + (error ? *error : QString()));
        return QOR::UserGlobalId();
    }
    return QOR::UserGlobalId(id);
}

rsCloudAccessManager::Error rsCloudAccessManager::createAccount(const QString& name, const QString& password)
{
    Error e = check("createAccount", false);
    if (!e.isOk())
        return e;
    const QString title = QStringLiteral("Konto anlegen");
    static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    if (!mail.match(name).hasMatch())
        return Error(Error::InvalidData, title, QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein."));
    if (password.size() < 8)
        return Error(Error::InvalidData, title, QStringLiteral("Das Passwort muss mindestens 8 Zeichen lang sein."));
    QString why;
    // The kind of error is recognised by the first words of the text that registerAccount() writes
    // for a taken name. Whoever rewords that message must change this prefix too, or a taken
    // address is reported as a server error.
    if (registerAccount(name, password, true, &why).isEmpty())
        return why.startsWith(QLatin1String("Für diese")) ? Error(Error::InvalidData, title, why)
                                                          : Error(Error::ServerError, title, QStringLiteral("Das Konto wurde nicht angelegt. ") + why);
    rs_logInfo(QStringLiteral("Cloud: Konto angelegt"));
    return Error();
}

namespace {
// A stand-in for a network reply that the time-out question can abort.
class LocalReply : public QNetworkReply
{
public:
    // It is opened for reading so that it looks like a reply in progress, but readData() never
    // delivers a byte. All it can tell is whether abort() was called.
    LocalReply() { open(QIODevice::ReadOnly); }
    void abort() override { m_aborted = true; }
    bool aborted() const { return m_aborted; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

private:
    bool m_aborted = false;
};
} // namespace

rsCloudAccessManager::Error rsCloudAccessManager::checkOrTimeout(const char* operation, bool needsLogin)
{
    // Does the work of check(), but a Timeout is first put to the listeners of the timeout signal.
    // Other errors and success return at once without a signal.
    Error e = check(operation, needsLogin);
    if (e.type() != Error::Timeout)
        return e;
    // Reply and timer live on the stack and their addresses go out with the signal. A receiver
    // must therefore be connected directly and finish its question before it returns; a queued
    // slot would find both objects destroyed.
    LocalReply reply;
    QTimer timer;
    timer.setSingleShot(true);
    emit timeout(&reply, &timer);
    // Aborted by the user, or still no answer from the service after the wait.
    return reply.aborted() ? Error::fromType(Error::Aborted) : e;
}

rsCloudAccessManager::Error rsCloudAccessManager::finishLogin(const QString& name, const QString& id)
{
    QJsonObject s;
    s["accountId"] = id;
    s["accountName"] = name;
    // Two random UUIDs of 36 characters each make a token of 72. The session file holds the token
    // itself, the account's record only a salted hash of it.
    s["token"] = QUuid::createUuid().toString(QUuid::WithoutBraces) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The account's record first: a program reading the session file then always finds its token there.
    if (!recordSession(id, s["token"].toString()) || !writeBytes(cloudPath("session.json"), QJsonDocument(s).toJson()))
        return Error::fromType(Error::ServerError);
    // The cached case lists go before the signal is sent, so that a listener asking for them at
    // once gets those of the new account.
    m_lastFileLists.clear();
    emit userLoggedIn();
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::createLoginToken(QString& token)
{
    // The caller's token is emptied first and set only after the record was written, so a
    // non-empty token is one that loginWithToken() can check.
    token.clear();
    Error e = check("createLoginToken", true);
    if (!e.isOk())
        return e;
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The file holds one record and is written anew each time, so a new login token ends the one
    // given out before.
    if (!writeBytes(accountFolder() + "/logintoken.json", QJsonDocument(secretRecord(fresh)).toJson()))
        return Error::fromType(Error::ServerError);
    token = fresh;
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::loginWithToken(const QString& name, const QString& token)
{
    Error e = check("login", false);
    if (!e.isOk())
        return e;
    // The name leads to the id through the account list. An unknown name gives an empty id and
    // ends in the same answer as a wrong token.
    const QString id = readObject(cloudPath("users.json")).value(name).toObject().value("id").toString();
    if (id.isEmpty() || token.isEmpty() || !matchesSecret(readObject(cloudPath("accounts/" + id + "/logintoken.json")), token))
        return Error(Error::Unauthorized, QStringLiteral("Anmeldung fehlgeschlagen"),
                     QStringLiteral("Die gespeicherte Anmeldung ist nicht mehr gültig."));
    const QJsonObject status = readObject(cloudPath("accounts/" + id + "/status.json"));
    // The mere presence of the key asks for the code, even if its value is 0. The token has been
    // accepted at this point, but no session exists yet.
    if (status.contains("twoFactorWait")) {
        // Name and id are kept for completeTwoFactor(), which finishes this login. The returned
        // TwoFactorRequired is a request for the next step and must not be shown as a failed
        // login.
        m_twoFactorWait = status.value("twoFactorWait").toInt();
        m_twoFactorName = name;
        m_twoFactorId = id;
        return Error(TwoFactorRequired, QStringLiteral("Sicherheitscode"),
                     QStringLiteral("Bitte geben Sie den Sicherheitscode ein."));
    }
    return finishLogin(name, id);
}

rsCloudAccessManager::Error rsCloudAccessManager::completeTwoFactor(const QString& code)
{
    // Without an earlier loginWithToken() that asked for a code there is no login to complete.
    if (m_twoFactorId.isEmpty())
        return Error::fromType(Error::NotLoggedIn);
    const QJsonObject status = readObject(cloudPath("accounts/" + m_twoFactorId + "/status.json"));
    // An empty code is refused on its own, because a status file without twoFactorCode also reads
    // as an empty text and would otherwise be equal. After a wrong code the waiting login stays,
    // so the user can enter it again.
    if (code.isEmpty() || code != status.value("twoFactorCode").toString())
        return Error(Error::Unauthorized, QStringLiteral("Sicherheitscode"),
                     QStringLiteral("Der Sicherheitscode ist nicht korrekt."));
    // Copies are needed: finishLogin() takes references, and the members are cleared before it
    // runs so that the same waiting login cannot be completed twice.
    const QString name = m_twoFactorName;
    const QString id = m_twoFactorId;
    m_twoFactorName.clear();
    m_twoFactorId.clear();
    return finishLogin(name, id);
}

rsCloudAccessManager::Error rsCloudAccessManager::login(const QString& name, const QString& password)
{
    Error e = check("login", false);
    if (!e.isOk())
        return e;
    QJsonObject all;
    // Read through SharedJsonFile and not readObject(), so that a damaged account list is reported
    // as such and does not look like an unknown user.
    QOR::SharedJsonFile users(cloudPath("users.json"));
    if (!users.readObject(all))
        return Error(Error::ServerError, QStringLiteral("Anmeldung fehlgeschlagen"),
                     QStringLiteral("Die Kontenliste des Dienstes ist beschädigt; eine Anmeldung ist nicht möglich. ") + users.errorString());
    const QJsonObject u = all.value(name).toObject();
    // An unknown name and a wrong password share one answer.
    if (u.isEmpty() || !matchesSecret(u, password))
        return Error(Error::Unauthorized, QStringLiteral("Anmeldung fehlgeschlagen"),
                     QStringLiteral("Benutzername oder Passwort sind nicht korrekt."));
    return finishLogin(name, u.value("id").toString());
}

void rsCloudAccessManager::logout()
{
    m_lastFileLists.clear();   // the lists belong to the account that was logged in
    m_identityAccount.clear();
    // Read before the file is removed further down: its id and token are needed to find this
    // login's entry in the account's record.
    const QJsonObject session = readObject(cloudPath("session.json"));
    const QString id = session.value("accountId").toString();
    if (!id.isEmpty())
        dropSession(id, session.value("token").toString());
    QFile::remove(cloudPath("session.json"));
    removeDownloadedDocuments();   // the account's receipts are no longer to be seen
    // Sent last, when session, receipts and caches are gone, so that a listener asking
    // isLoggedIn() gets false.
    emit userLoggedOut();
}

rsCloudAccessManager::Error rsCloudAccessManager::logout(bool)
{
    // The local logout happens whatever check() answers. An unreachable service shows only in the
    // returned error and does not keep the user logged in.
    const Error e = check("logout", false);
    logout();
    return e;
}

bool rsCloudAccessManager::isLoggedIn() const
{
    // Read from disk at every call, so a logout or an expiry made by another program counts at
    // once. accountId(), accountName() and accountFolder() all come through here, which is why
    // loops should ask them once and keep the answer.
    const QJsonObject s = readObject(cloudPath("session.json"));
    const QString id = s.value("accountId").toString();
    const QString token = s.value("token").toString();
    if (token.isEmpty() || id.isEmpty() || s.value("expired").toBool())
        return false;
    // The session file alone proves nothing; its token must also be found in the record of the
    // account it names.
    const QString record = sessionRecordPath(id);
    return !record.isEmpty() && matchesSession(readObject(record), id, token);
}

void rsCloudAccessManager::expireLogin()
{
    QJsonObject s = readObject(cloudPath("session.json"));
    if (s.isEmpty())
        return;
    // Token and id stay in the file. isLoggedIn() is false from now on, yet renewLogin() can still
    // show that the session was given out here.
    s["expired"] = true;
    writeBytes(cloudPath("session.json"), QJsonDocument(s).toJson());
}

rsCloudAccessManager::Error rsCloudAccessManager::renewLogin()
{
    Error e = check("renewLogin", false);
    if (!e.isOk())
        return e;
    QJsonObject s = readObject(cloudPath("session.json"));
    if (s.value("token").toString().isEmpty() || s.value("accountId").toString().isEmpty())
        return Error::fromType(Error::NotLoggedIn);
    // Remembered before the key is removed, because it decides at the end whether the renewal
    // counts as a new login.
    const bool expired = s.value("expired").toBool();
    const QString id = s.value("accountId").toString();
    const QString record = sessionRecordPath(id);
    const QString old = s.value("token").toString();
    // Only a session this computer was given is renewed.
    if (record.isEmpty() || !matchesSession(readObject(record), id, old))
        return Error::fromType(Error::Unauthorized);
    s.remove("expired");
    s["token"] = QUuid::createUuid().toString(QUuid::WithoutBraces) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The old entry is replaced by the new one in the account's record first, then the session
    // file follows, the same order as in finishLogin().
    if (!recordSession(id, s["token"].toString(), old) || !writeBytes(cloudPath("session.json"), QJsonDocument(s).toJson()))
        return Error::fromType(Error::ServerError);
    // An expired session had counted as logged out, so listeners are told. Renewing a running one
    // changes nothing they can see and stays silent.
    if (expired)
        emit userLoggedIn();
    return Error();
}

QOR::UserGlobalId rsCloudAccessManager::accountId() const
{
    // An empty id means that nobody is logged in; there is no separate error for it.
    if (!isLoggedIn())
        return QOR::UserGlobalId();
    return QOR::UserGlobalId(readObject(cloudPath("session.json")).value("accountId").toString());
}

QString rsCloudAccessManager::accountName() const
{
    if (!isLoggedIn())
        return QString();
    return readObject(cloudPath("session.json")).value("accountName").toString();
}

QString rsCloudAccessManager::accountFolder() const
{
    const QString id = accountId().toString();
    // Callers add names like "/status.json" to the result. One that has not passed check() with
    // needsLogin must test for empty first, or it would address a file in the root of the file
    // system.
    if (id.isEmpty())
        return QString();
    return QorPlatformApi::Folders::confined(QorPlatformApi::Folders::cloudRoot() + "/accounts", id);
}

FinanzenStatus rsCloudAccessManager::lastFinanzenStatus() const
{
    FinanzenStatus s;
    const QString folder = accountFolder();
    if (folder.isEmpty())
        return s;
    // Both states come from one read of the file. Without a login the function has already
    // returned the object as its defaults make it.
    const QJsonObject o = readObject(folder + "/status.json");
    s.brelquistStatus = statusOf(o, "brelquistStatus");
    s.cooperationStatus = statusOf(o, "cooperationStatus");
    return s;
}

void rsCloudAccessManager::setLastIdentityResult(const CloudIdentity& result)
{
    if (!isLoggedIn())
        return;
    // The result is stored together with its account, so that after a change of user it is not
    // taken for the new one's.
    m_identityAccount = accountId().toString();
    m_identity = result;
}

CloudIdentity rsCloudAccessManager::lastIdentityResult() const
{
    CloudIdentity id;
    const QString folder = accountFolder();
    if (folder.isEmpty())
        return id;
    // A result set in this run for the same account wins over the status file, which is only read
    // when there is none.
    if (!m_identityAccount.isEmpty() && m_identityAccount == accountId().toString())
        return m_identity;
    const QJsonObject o = readObject(folder + "/status.json");
    // The flag known separates "nothing noted" from "noted as not identified": without the key
    // both known and completed keep their defaults, with the value false only known becomes true.
    if (o.contains(QStringLiteral("identifiziert"))) {
        id.known = true;
        id.completed = o.value(QStringLiteral("identifiziert")).toBool();
    }
    return id;
}

OrvikBoxStatus rsCloudAccessManager::lastOrvikBoxStatus() const
{
    OrvikBoxStatus s;
    const QString folder = accountFolder();
    if (folder.isEmpty())
        return s;
    const QJsonObject o = readObject(folder + "/status.json");
    s.status = statusOf(o, "boxStatus");
    s.m_appStatus = statusOf(o, "appStatus");
    return s;
}

rsCloudAccessManager::Error rsCloudAccessManager::getOrvikBoxState(bool& inUse, bool& appInUse)
{
    // Both answers are false on every error, so a caller that ignores the Error sees a box not in
    // use.
    inUse = appInUse = false;
    const Error e = check("getOrvikBoxState", true);
    if (!e.isOk())
        return e;
    const OrvikBoxStatus s = lastOrvikBoxStatus();
    // Only Ok counts as in use. The other states, an error of the service included, give false and
    // can be told apart through lastOrvikBoxStatus().
    inUse = s.status == CloudIdentityResult::Ok;
    appInUse = s.appStatus() == CloudIdentityResult::Ok;
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::setOrvikBoxState(bool inUse)
{
    const Error e = check("setOrvikBoxState", true);
    if (!e.isOk())
        return e;
    const QString file = accountFolder() + "/status.json";
    // The file also holds the identity, the agreements and other states of the account. The object
    // is read in full and written back with just this one key changed.
    QJsonObject o = readObject(file);
    o["boxStatus"] = inUse ? int(CloudIdentityResult::Ok) : int(CloudIdentityResult::Inactive);
    if (!writeBytes(file, QJsonDocument(o).toJson()))
        return Error::fromType(Error::ServerError);
    return Error();
}

// Marks a call as running for as long as the object lives, so that abort() has something to act
// on. Calls may be nested: the counter rises and falls with each object, and the abort request is
// cleared when the outermost one starts and again when it ends, also on an early return.
class rsCloudAccessManager::RunningCall
{
public:
    explicit RunningCall(rsCloudAccessManager* m) : m_m(m)
    {
        // Only the outermost call clears the request. A nested one must not, or it would swallow
        // an abort meant for the call around it.
        if (m_m->m_running++ == 0)
            m_m->m_abortRequested = false;
    }
    ~RunningCall()
    {
        if (--m_m->m_running == 0)
            m_m->m_abortRequested = false;
    }
    bool aborted() const { return m_m->m_abortRequested; }

private:
    rsCloudAccessManager* m_m;
};

void rsCloudAccessManager::abort()
{
    // Without a running call the request is dropped; kept, it would have no call to belong to.
    if (m_running > 0)
        m_abortRequested = true;
}

rsCloudAccessManager::Error rsCloudAccessManager::getAccounts(int source, QByteArray& out)
{
    out.clear();
    RunningCall call(this);
    Error e = check("getAccounts", true);
    if (!e.isOk())
        return e;
    const QString name = FinanzenStatus::sourceToString(source);
    if (name.isEmpty())
        return Error::fromType(Error::NotFound);
    // Besides the failure for the whole operation there is one per source, under a key such as
    // "getAccounts/1". It is looked up only after check() has passed.
    if (const int failure = m_failures.value(QStringLiteral("getAccounts/%1").arg(source)))
        return Error::fromType(failure);
    // The name in lower case gives, for instance, accounts_brelquist.json, the file that
    // contactSetup() fills. No file is no error: the source then has an empty array of accounts.
    if (!readBytes(accountFolder() + "/banking/accounts_" + name.toLower() + ".json", out))
        out = "[]";   // a source without accounts
    // Asked after reading, so that an abort during the call also discards what was already read.
    if (call.aborted()) {
        out.clear();
        return Error::fromType(Error::Aborted);
    }
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::checkAutomatikStatus() { return check("checkAutomatikStatus", true); }

rsCloudAccessManager::Error rsCloudAccessManager::updateOrvikBoxStateForProject(bool)
{
    // Counts the attempts, including those that check() turns away below.
    ++m_boxStateUpdates;
    const Error e = check("updateOrvikBoxStateForProject", true);
    // The state is passed on only for a box that is in use; in the other cases the call succeeds
    // without doing anything more.
    if (e.isOk() && lastOrvikBoxStatus().status == CloudIdentityResult::Ok)
        rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(accountId(), accountName(), true);
    return e;
}

rsCloudServers* rsCloudAccessManager::getCloudServers() { return &m_servers; }

QString rsCloudAccessManager::getDesLernfeedbackStatus() const
{
    const QString folder = accountFolder();
    if (folder.isEmpty())
        return QString();
    return readObject(folder + "/status.json").value("desLernfeedback").toString();
}

rsCloudAccessManager::Error rsCloudAccessManager::identify(const QMap<QString, QString>& person)
{
    const Error e = check("identify", true);
    if (!e.isOk())
        return e;
    QJsonObject data;
    // All six values are required, and spaces around them are cut. The first empty one ends the
    // call, and since nothing is written before the checks are through, the status file stays as
    // it was.
    for (const char* key : {"vorname", "nachname", "geburtsdatum", "strasse", "plz", "ort"}) {
        const QString value = person.value(QLatin1String(key)).trimmed();
        if (value.isEmpty())
            return Error::fromType(Error::InvalidData);
        data[QLatin1String(key)] = value;
    }
    // The format and the calendar are both checked: "01.02.1980" passes, while "1980-02-01" and
    // "31.02.1980" do not.
    if (!QDate::fromString(data.value(QStringLiteral("geburtsdatum")).toString(), QStringLiteral("dd.MM.yyyy")).isValid())
        return Error::fromType(Error::InvalidData);
    const QString path = accountFolder() + "/status.json";
    QJsonObject o = readObject(path);
    // This is the key lastIdentityResult() reads. Flag and personal data are stored in the same
    // write.
    o["identifiziert"] = true;
    o["identitaet"] = data;
    if (!writeBytes(path, QJsonDocument(o).toJson()))
        return Error::fromType(Error::ServerError);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::setAgreement(const QString& document)
{
    const Error e = check("setAgreement", true);
    if (!e.isOk())
        return e;
    if (document.trimmed().isEmpty())
        return Error::fromType(Error::InvalidData);
    const QString path = accountFolder() + "/status.json";
    QJsonObject o = readObject(path);
    QJsonObject agreements = o.value("zustimmungen").toObject();
    // The document's name is the key and the moment of consent, in UTC, the value, so agreeing
    // again replaces the earlier time. The name is stored untrimmed, and hasAgreement() must be
    // asked with exactly the same text.
    agreements[document] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    o["zustimmungen"] = agreements;
    if (!writeBytes(path, QJsonDocument(o).toJson()))
        return Error::fromType(Error::ServerError);
    return Error();
}

bool rsCloudAccessManager::hasAgreement(const QString& document) const
{
    const QString folder = accountFolder();
    // Only the presence of the key counts, not the time stored with it. Without a login the answer
    // is false.
    return !folder.isEmpty() && readObject(folder + "/status.json").value("zustimmungen").toObject().contains(document);
}

QByteArray rsCloudAccessManager::getDerivateAppId() const { return QOR::global::GetGlobal()->getProgramId().toUtf8(); }

rsCloudAccessManager::Error rsCloudAccessManager::setDesLernfeedbackStatus(const QString& status)
{
    const Error e = check("setDesLernfeedbackStatus", true);
    if (!e.isOk())
        return e;
    const QString path = accountFolder() + "/status.json";
    QJsonObject o = readObject(path);
    o["desLernfeedback"] = status;
    if (!writeBytes(path, QJsonDocument(o).toJson()))
        return Error::fromType(Error::ServerError);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::check(const char* operation, bool needsLogin) const
{
    // The tests run from cheap to costly: the two in memory come first, and the login, which reads
    // two files, is tested only when the operation needs it.
    if (m_shuttingDown)
        return Error::fromType(Error::ServiceUnavailable);
    // A failure set for the operation itself wins over the one under "*", which applies to all
    // others. With "*" set to Timeout and "login" to ServerError, a login gives ServerError and an
    // upload Timeout.
    const int failure = m_failures.value(QString::fromLatin1(operation), m_failures.value(QStringLiteral("*"), 0));
    if (failure != 0)
        return Error::fromType(failure);
    if (needsLogin && !isLoggedIn())
        return Error::fromType(Error::NotLoggedIn);
    return Error();
}

QString rsCloudAccessManager::itemsFile(QOR::BoxItem::Type type) const
{
    const QString folder = accountFolder();
    if (folder.isEmpty())
        return QString();
    // Everything except Receipt leads to the banking file, All too. Callers must therefore split
    // All into the two real types before they ask for a path.
    return folder + (type == QOR::BoxItem::Receipt ? "/box/items.json" : "/banking/items.json");
}

namespace {
// Receipts stored before the tax categories' version 2 carry "3" where they mean "not
// categorised yet"; since then that is "0" ("Sonstiges" > "Ohne Kategorie"). The box is moved
// over once, when it is first read: the items file written back whole, then the account's
// status notes it, so that a receipt the user files under "3" later keeps it. A damaged file
// is left as it is and tried again at the next read.
void cloudMigrateReceiptCategories(const QString& accountFolder, const QString& itemsPath)
{
    if (accountFolder.isEmpty())
        return;
    const QString statusPath = accountFolder + "/status.json";
    QByteArray statusBytes;
    QJsonObject status;
    // A missing status file is fine and starts as an empty object. One that is there but damaged
    // ends the function, because writing the version below would replace its content.
    if (readBytes(statusPath, statusBytes)) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(statusBytes, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return;
        status = doc.object();
    }
    if (status.value("belegKategorienVersion").toInt() >= 2)
        return;
    QByteArray bytes;
    if (readBytes(itemsPath, bytes)) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray())
            return;
        QJsonArray items = doc.array();
        // This first pass runs on a copy and without the lock. It only finds out whether there is
        // anything to move, so a list without old entries is not written at all.
        int moved = 0;
        for (int i = 0; i < items.size(); ++i) {
            QJsonObject o = items[i].toObject();
            if (o.value("taxCategoryId").toString() != QOR::BoxItem::TaxCategory_Belege)
                continue;
            o["taxCategoryId"] = QOR::BoxItem::TaxCategory_Unkategorisiert;
            items[i] = o;
            ++moved;
        }
        if (moved > 0) {
            // Moved again on the list as it is now, under its lock: an upload meanwhile stays.
            QOR::SharedJsonFile list(itemsPath);
            const QOR::SharedJsonFile::Result r = list.updateArray([](QJsonArray& now) {
                for (int i = 0; i < now.size(); ++i) {
                    QJsonObject o = now[i].toObject();
                    if (o.value("taxCategoryId").toString() == QOR::BoxItem::TaxCategory_Belege) {
                        o["taxCategoryId"] = QOR::BoxItem::TaxCategory_Unkategorisiert;
                        now[i] = o;
                    }
                }
                return true;
            });
            // On failure the version is not noted, so the next read of the box tries again.
            if (r != QOR::SharedJsonFile::Ok) {
                rs_logWarning(QStringLiteral("Belegbox: Kategorien der Belege nicht umgestellt: ") + list.errorString());
                return;
            }
            rs_logInfo(QStringLiteral("Belegbox: %1 Belege nach \"Ohne Kategorie\" umgestellt").arg(moved));
        }
    }
    // Reached also when there is no items file or nothing had to be moved. From here on the check
    // of the version at the top ends the function early.
    status["belegKategorienVersion"] = 2;
    if (!writeBytes(statusPath, QJsonDocument(status).toJson()))
        rs_logWarning(QStringLiteral("Belegbox: Umstellung der Kategorien nicht vermerkt"));
}
} // namespace

namespace {
// The first time a run opens an account's receipt box: documents no entry of the list names, and
// temporary files of the list, are what a killed upload left behind. They go, under the list's
// lock, so that no upload in progress loses its document. A damaged list leaves everything.
void removeUploadLeftovers(const QString& accountFolder, const QString& itemsPath)
{
    // Lives as long as the process and holds the folders already handled, so each account is
    // cleaned once per run even if the user changes between accounts.
    static QSet<QString> done;
    if (accountFolder.isEmpty() || done.contains(accountFolder))
        return;
    // Entered before the work, so an attempt that ends early on a damaged list is not repeated in
    // this run.
    done.insert(accountFolder);
    QOR::SharedJsonFile list(itemsPath);
    list.locked([&] {
        // Documents are named by receipts and by bank bookings; a list that cannot be read leaves all.
        QJsonArray items, bookings;
        QOR::SharedJsonFile bank(accountFolder + "/banking/items.json");
        // Both lists must be readable. If one were skipped, the documents it names would look like
        // leftovers and be deleted.
        if (!list.readArray(items) || !bank.readArray(bookings))
            return;
        QSet<QString> named;
        for (const QJsonArray* a : {&items, &bookings})
            for (const QJsonValue& v : *a)
                for (const QJsonValue& d : v.toObject().value("documents").toArray())
                    named.insert(d.toObject().value("documentId").toString());
        int removed = 0;
        const QDir documents(accountFolder + "/box/documents");
        // A document survives only if its file name equals a documentId from one of the lists.
        // Uploads write the file and its entry under the same lock, so none is seen here half
        // done.
        for (const QString& f : documents.entryList(QDir::Files | QDir::Hidden))
            if (!named.contains(f) && QFile::remove(documents.filePath(f)))
                ++removed;
        const QDir box(accountFolder + "/box");
        const QString listName = QFileInfo(itemsPath).fileName();
        // The pattern finds names that begin with the list's own, such as "items.json.x1". The
        // list itself does not match. The lock file, in use at this moment, and the set-aside
        // damaged copies are left out by name.
        for (const QString& f : box.entryList({listName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
            if (!f.endsWith(QLatin1String(".lck")) && !f.contains(QLatin1String(".beschaedigt-")) && QFile::remove(box.filePath(f)))
                ++removed;
        if (removed > 0)
            rs_logInfo(QStringLiteral("Belegbox: %1 Reste abgebrochener Uploads entfernt").arg(removed));
    });
}
} // namespace

rsCloudAccessManager::Error rsCloudAccessManager::getOrvikBoxItems(QOR::BoxItem::Type type,
                                                                   QOR::BookingSource source, QByteArray& out,
                                                                   int& n)
{
    out.clear();
    n = 0;
    Error e = check("getOrvikBoxItems", true);
    if (!e.isOk())
        return e;
    if (type == QOR::BoxItem::All || type == QOR::BoxItem::Receipt) {
        // Leftovers go before the categories are moved. Both steps concern receipts only, so a
        // request for bookings alone skips them.
        removeUploadLeftovers(accountFolder(), itemsFile(QOR::BoxItem::Receipt));
        cloudMigrateReceiptCategories(accountFolder(), itemsFile(QOR::BoxItem::Receipt));
    }
    QByteArray tree;
    // The number returned in n is the version of the category tree, not a count of items;
    // countOrvikBoxItems() gives that. The tree itself is not used here, and if it cannot be read
    // n stays 0 and the items are delivered all the same.
    getTaxCategories(tree, n);
    const QList<QOR::BoxItem::Type> types = type == QOR::BoxItem::All
                                                ? QList<QOR::BoxItem::Type>{QOR::BoxItem::Booking, QOR::BoxItem::Receipt}
                                                : QList<QOR::BoxItem::Type>{type};
    // An empty tag means no filter by source.
    const QString sourceTag = QOR::BoxItem::bookingSourceToString(source);
    QJsonArray merged;
    for (QOR::BoxItem::Type t : types) {
        QByteArray bytes;
        if (!readBytes(itemsFile(t), bytes))
            continue;   // the service has no items of this kind
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray()) {
            // The answer is still Ok, and items merged before are left out. The caller has to
            // parse the bytes and notice the damage itself, as countOrvikBoxItems() does.
            out = bytes;   // hand the damaged text on as the server sent it
            return Error();
        }
        // The source filter is meant for bookings. Receipts always pass, whatever source was asked
        // for.
        for (const QJsonValue& v : doc.array())
            if (sourceTag.isEmpty() || v.toObject().value("source").toString() == sourceTag
                || t == QOR::BoxItem::Receipt)
                merged.append(v);
    }
    out = QJsonDocument(merged).toJson(QJsonDocument::Compact);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::countOrvikBoxItems(QOR::BoxItem::Type type, QOR::BookingSource source,
                                                                     int& count)
{
    count = 0;
    Error e = check("countOrvikBoxItems", true);
    if (!e.isOk())
        return e;
    QByteArray bytes;
    int version = 0;
    // Fetches the items in full and counts them, so filter and merging are the same as in the
    // list. That call runs its own check(), so a failure set for "getOrvikBoxItems" shows up here
    // too.
    e = getOrvikBoxItems(type, source, bytes, version);
    if (!e.isOk())
        return e;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // A damaged list comes through as raw text with an Ok result; here it turns into InvalidData
    // instead of a count of zero.
    if (!doc.isArray())
        return Error::fromType(Error::InvalidData);
    count = doc.array().size();
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::getOrvikBoxItem(QOR::BoxItem::Type type, const QString& id,
                                                                  QByteArray& out)
{
    out.clear();
    Error e = check("getOrvikBoxItem", true);
    if (!e.isOk())
        return e;
    // The categories are moved here as well, so that a single receipt read before the list does
    // not show its old value.
    if (type == QOR::BoxItem::All || type == QOR::BoxItem::Receipt)
        cloudMigrateReceiptCategories(accountFolder(), itemsFile(QOR::BoxItem::Receipt));
    const QList<QOR::BoxItem::Type> types = type == QOR::BoxItem::All
                                                ? QList<QOR::BoxItem::Type>{QOR::BoxItem::Booking, QOR::BoxItem::Receipt}
                                                : QList<QOR::BoxItem::Type>{type};
    for (QOR::BoxItem::Type t : types) {
        QByteArray bytes;
        if (!readBytes(itemsFile(t), bytes))
            continue;
        // With All the bookings are searched first and the first match is returned. A list that
        // cannot be parsed reads as empty and leads to NotFound.
        for (const QJsonValue& v : QJsonDocument::fromJson(bytes).array())
            if (v.toObject().value("id").toString() == id) {
                out = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
                return Error();
            }
    }
    return Error::fromType(Error::NotFound);
}

rsCloudAccessManager::Error rsCloudAccessManager::getOrvikBoxThumbnail(const QOR::BoxItem& item, int size,
                                                                       QByteArray& out)
{
    Q_UNUSED(size)
    out.clear();
    Error e = check("getOrvikBoxThumbnail", true);
    if (!e.isOk())
        return e;
    // The item's id is the file name of its picture. The wanted size has no influence; the stored
    // picture is returned as it is.
    const QString path = QorPlatformApi::Folders::confined(accountFolder() + "/box/thumbnails", item.getID());
    if (path.isEmpty() || !readBytes(path, out))
        return Error::fromType(Error::NotFound);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::getOrvikBoxThumbnail(const QString& thumbnailPath, int size,
                                                                       QByteArray& out)
{
    Q_UNUSED(size)
    out.clear();
    Error e = check("getOrvikBoxThumbnail", true);
    if (!e.isOk())
        return e;
    // This form takes a path relative to the box folder instead of an item, and confined() decides
    // whether it may be used.
    const QString path = QorPlatformApi::Folders::confined(accountFolder() + "/box", thumbnailPath);
    if (path.isEmpty() || !readBytes(path, out))
        return Error::fromType(Error::NotFound);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::getOrvikBoxDocument(const QString& itemId,
                                                                      const QString& documentId, QByteArray& out,
                                                                      bool scaled, int width, int height)
{
    Q_UNUSED(itemId)
    Q_UNUSED(scaled)
    Q_UNUSED(width)
    Q_UNUSED(height)
    out.clear();
    Error e = check("getOrvikBoxDocument", true);
    if (!e.isOk())
        return e;
    // The document id alone names the file. The item's id and the wanted scaling play no part, so
    // the bytes are the stored original.
    const QString path = QorPlatformApi::Folders::confined(accountFolder() + "/box/documents", documentId);
    if (path.isEmpty() || !readBytes(path, out))
        return Error::fromType(Error::NotFound);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::downloadDocument(FinanzenStatus::Source source,
                                                                   const QString& itemId, const QString& documentId,
                                                                   const QString& fileTitle, QString& path)
{
    Q_UNUSED(source)
    path.clear();
    Error e = check("downloadDocument", true);
    if (!e.isOk())
        return e;
    QByteArray bytes;
    // Goes through getOrvikBoxDocument(), so the failures set for that operation also reach a
    // download.
    e = getOrvikBoxDocument(itemId, documentId, bytes, false, -1, -1);
    if (!e.isOk())
        return e;
    // Only the last part of the title becomes the file name: "scans/Beleg.pdf" gives "Beleg.pdf".
    // Two documents with the same title share one target path. The folder is emptied by
    // removeDownloadedDocuments() at logout and shutdown.
    const QString target = QorPlatformApi::Folders::confined(QorPlatformApi::Folders::privateDocuments(),
                                                             QFileInfo(fileTitle).fileName());
    if (target.isEmpty() || !writeBytes(target, bytes)
        || !QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                              | QFileDevice::WriteUser))
        return Error::fromType(Error::InvalidData);
    // Set only when the file is written and its permissions are in place, so a non-empty path can
    // be opened.
    path = target;
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::updateOrvikBoxItem(const QString& id, const QByteArray& body,
                                                                     QByteArray& response)
{
    response.clear();
    Error e = check("updateOrvikBoxItem", true);
    if (!e.isOk())
        return e;
    QJsonParseError err;
    const QJsonObject changes = QJsonDocument::fromJson(body, &err).object();
    if (err.error != QJsonParseError::NoError)
        return Error::fromType(Error::InvalidData);
    // An id does not tell which list it belongs to, so both are tried, bookings first. The first
    // list that has it ends the search.
    for (QOR::BoxItem::Type t : {QOR::BoxItem::Booking, QOR::BoxItem::Receipt}) {
        if (!QFile::exists(itemsFile(t)))
            continue;
        QOR::SharedJsonFile list(itemsFile(t));
        // Filled inside the callback with the entry as it goes into the list, so the response
        // shows the stored state, including fields the request did not name.
        QJsonObject changed;
        const QOR::SharedJsonFile::Result r = list.updateArray([&](QJsonArray& items) {
            for (int i = 0; i < items.size(); ++i) {
                QJsonObject o = items[i].toObject();
                if (o.value("id").toString() != id)
                    continue;
                // Only these fields may be changed by the program (the date and the amount as read
                // from the receipt's document).
                for (const char* key : {"amount", "date", "taxCategoryId", "documentChecked"})
                    if (changes.contains(key))
                        o[key] = changes.value(key);
                items[i] = o;
                changed = o;
                return true;
            }
            return false;
        });
        // The id is not in this list, which is no error yet; the other list may have it. Only when
        // both lack it is NotFound returned after the loop.
        if (r == QOR::SharedJsonFile::Unchanged)
            continue;
        if (r != QOR::SharedJsonFile::Ok)
            return storeError(list);
        response = QJsonDocument(changed).toJson(QJsonDocument::Compact);
        return Error();
    }
    return Error::fromType(Error::NotFound);
}

rsCloudAccessManager::Error rsCloudAccessManager::changeOrvikBoxCategory(const QOR::BoxItem& item,
                                                                         const QString& categoryId)
{
    Error e = check("changeOrvikBoxCategory", true);
    if (!e.isOk())
        return e;
    // Uses the general change with a body of one field, so the rules for the list and for
    // changeable fields stay in updateOrvikBoxItem(), and a failure set for that operation applies
    // here as well.
    QJsonObject body;
    body["taxCategoryId"] = categoryId;
    QByteArray response;
    return updateOrvikBoxItem(item.getID(), QJsonDocument(body).toJson(QJsonDocument::Compact), response);
}

rsCloudAccessManager::Error rsCloudAccessManager::deleteOrvikBoxItem(const QOR::BoxItem& item, QByteArray& response)
{
    response.clear();
    Error e = check("deleteOrvikBoxItem", true);
    if (!e.isOk())
        return e;
    // Only receipts can be deleted this way; the id of a booking gives NotFound.
    const QString file = itemsFile(QOR::BoxItem::Receipt);
    if (!QFile::exists(file))
        return Error::fromType(Error::NotFound);
    QOR::SharedJsonFile list(file);
    const QOR::SharedJsonFile::Result r = list.updateArray([&item](QJsonArray& items) {
        for (int i = 0; i < items.size(); ++i)
            if (items[i].toObject().value("id").toString() == item.getID()) {
                // Only the entry goes. The document's file stays for now, and unless a bank
                // booking names it, removeUploadLeftovers() takes it away when a later run first
                // opens the box.
                items.removeAt(i);
                return true;
            }
        return false;
    });
    return storeResult(r, list);
}

rsCloudAccessManager::Error rsCloudAccessManager::uploadOrvikBoxDocument(const QString& fileName, const QByteArray& bytes,
                                                                         QString& itemId)
{
    itemId.clear();
    Error e = check("uploadOrvikBoxDocument", true);
    if (!e.isOk())
        return e;
    if (bytes.isEmpty())
        return Error::fromType(Error::InvalidData);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The document's name is derived from the item's id, so the two can be matched by eye, but the
    // entry's documentId is what the program goes by.
    const QString documentId = QStringLiteral("doc-") + id;
    const QString documentPath = QorPlatformApi::Folders::confined(accountFolder() + "/box/documents", documentId);
    if (documentPath.isEmpty())
        return Error::fromType(Error::ServerError);
    const QString file = itemsFile(QOR::BoxItem::Receipt);
    QJsonObject o{{"id", id},
                  {"type", "RECEIPT"},
                  {"date", QorPlatformApi::Clock::today().toString(Qt::ISODate)},
                  {"documentChecked", false},
                  // Not categorised yet: the overview lists it under "Ohne Kategorie" until the user chooses.
                  {"taxCategoryId", QOR::BoxItem::TaxCategory_Unkategorisiert},
                  // A receipt scanned for the open case belongs to its tax year, whenever it is scanned.
                  {"taxYears", QJsonArray{QOR::global::GetGlobal()->getVezavejahr_4(0)}},
                  {"person", QFileInfo(fileName).fileName()}};
    o["documents"] = QJsonArray{QJsonObject{{"documentId", documentId}, {"fileTitle", QFileInfo(fileName).fileName()}}};
    // The document and its entry in the list under the list's lock: another program's upload at
    // the same time keeps its entry, and a document no list names is one a killed upload left.
    QOR::SharedJsonFile list(file);
    // Starts as a failure so that each early return in the callback leaves an error behind; only
    // the last line of the callback sets it to success.
    Error result = Error::fromType(Error::ServerError);
    const bool had = list.locked([&] {
        QJsonArray items;
        // An unreadable list ends the upload before the document is written, so nothing has to be
        // undone.
        if (!list.readArray(items)) {
            result = storeError(list);
            return;
        }
        // The document comes before its entry: if the program ends between the two, there is a
        // file without an entry, which the clean-up finds, and not an entry without a document.
        if (!writeBytes(documentPath, bytes))
            return;
        items.append(o);
        QString why;
        // Written directly and not with updateArray(), because this callback already runs under
        // the list's lock.
        if (!QOR::WholeFileWriter::writeAll(file, QJsonDocument(items).toJson(), &why, QOR::WholeFileWriter::Access::Private)) {
            // Takes the document back, since without an entry nobody could reach it.
            QFile::remove(documentPath);
            rs_logError(QStringLiteral("Belegbox: Beleg nicht eingetragen: ") + why);
            return;
        }
        result = Error();
    });
    // False means that the callback did not run as the lock was not obtained, so result says
    // nothing and the store's own error is returned.
    if (!had)
        return storeError(list);
    if (result.isOk())
        itemId = id;
    return result;
}

rsCloudAccessManager::Error rsCloudAccessManager::getTaxCategories(QByteArray& out, int& version)
{
    out.clear();
    version = 0;
    Error e = check("getTaxCategories", false);
    if (!e.isOk())
        return e;
    // A tree in the cloud folder takes the place of the one built into the program, which is the
    // fallback when the first cannot be opened. No login is needed, since the tree is the same for
    // all accounts of the server.
    if (!readBytes(cloudPath("taxcategories.json"), out) && !readBytes(QStringLiteral(":/booking/taxcategories.json"), out))
        return Error::fromType(Error::NotFound);
    version = QJsonDocument::fromJson(out).object().value("version").toInt();
    return Error();
}

void rsCloudAccessManager::setFailure(const QString& operation, int errorType)
{
    // Zero removes the entry and does not stand for "succeeds": with a failure under "*" the
    // operation then fails with that one. Keys are operation names as passed to check(), "*", or
    // "getAccounts/" plus the number of a source.
    if (errorType == 0)
        m_failures.remove(operation);
    else
        m_failures.insert(operation, errorType);
}

void rsCloudAccessManager::clearFailure(const QString& operation) { m_failures.remove(operation); }
void rsCloudAccessManager::clearFailures() { m_failures.clear(); }

// ---- stored cases ---------------------------------------------------------------------------

namespace {
QString caseKind(int fileType)
{
    // A number outside the three kinds gives an empty text, which loadFileList() takes as "no
    // filter by kind".
    switch (fileType) {
    case 0:
        return QStringLiteral("EST");
    case 1:
        return QStringLiteral("UST");
    case 2:
        return QStringLiteral("GST");
    default:
        return QString();
    }
}

QString lockHolder()
{
    // Gives a text like "user@host". USERNAME stands in where USER is not set. The host is part of
    // it, so the same user at a second computer counts as another holder.
    return QStringLiteral("%1@%2").arg(qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME")), QSysInfo::machineHostName());
}

// 0 unlocked, 1 locked by this computer for the account, 2 locked elsewhere.
int lockStateOf(const QString& lockPath, const QString& holder, const QString& account)
{
    if (lockPath.isEmpty() || !QFileInfo::exists(lockPath))
        return 0;
    const QJsonObject lock = readObject(lockPath);
    if (lock.isEmpty())
        return 0;
    // Holder and account must both match. The same computer logged in to a different account
    // therefore gets 2, like a foreign computer.
    return lock.value("holder").toString() == holder && lock.value("account").toString() == account ? 1 : 2;
}
} // namespace

QString rsCloudAccessManager::casesFolder() const
{
    const QString folder = accountFolder();
    return folder.isEmpty() ? QString() : folder + "/cases";
}

QString rsCloudAccessManager::caseFile(const QString& id, const char* suffix) const
{
    const QString folder = casesFolder();
    // Nobody logged in and an empty id give the same empty path. An empty id must not go on, as
    // the suffix alone would become a file name.
    if (folder.isEmpty() || id.isEmpty())
        return QString();
    // The full name, id and suffix together, is passed to confined(), so the result is either a
    // path approved by it or empty.
    return QorPlatformApi::Folders::confined(folder, id + QLatin1String(suffix));
}

rsCloudAccessManager::Error rsCloudAccessManager::loadFileList(QList<cloudFile>& list, Filter filter, FilterType type)
{
    list.clear();
    Error e = checkOrTimeout("loadFileList", true);
    if (!e.isOk())
        return e;
    const int thisYear = 2019;
    const QString kind = caseKind(type);
    // The account is read once for the list, not once per file.
    const QString account = accountId().toString();
    const QString name = accountName();
    const QString folder = casesFolder();
    const QString holder = lockHolder();
    const QDir dir(folder);
    // Each description file stands for one case, whether or not its data has been uploaded. The
    // order is that of file names as text, so "10" comes before "2".
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QJsonObject o = readObject(fi.absoluteFilePath());
        // One empty or damaged description ends the listing with InvalidData. The cache below is
        // then not touched and keeps the last complete list.
        if (o.isEmpty())
            return Error::fromType(Error::InvalidData);
        cloudFile f;
        // Only the last extension is cut: "17.json" gives the id "17". The other paths of the case
        // are built from this id again.
        f.id = fi.completeBaseName();
        f.name = o.value("name").toString();
        f.year = o.value("year").toInt();
        f.kind = o.value("kind").toString();
        f.accountName = name;
        f.accountId = account;
        f.lockState = lockStateOf(QorPlatformApi::Folders::confined(folder, f.id + QLatin1String(".lock")), holder, account);
        // The current year means 2019 here and the other single-year filter 2018. With
        // FilterBothYears the year is not looked at, so a case without one is listed too.
        const bool yearOk = filter == FilterBothYears || (filter == FilterCurrentYear ? f.year == thisYear : f.year == thisYear - 1);
        if (yearOk && (kind.isEmpty() || f.kind == kind))
            list << f;
    }
    // Kept per pair of filter and type for getLastFileList(), and only after every file was read.
    m_lastFileLists.insert(qMakePair(int(filter), int(type)), list);
    return Error();
}

// Returns the number of the error, not a truth value: NoError means that the service is available.
int rsCloudAccessManager::isServerAvailable() const { return check("isServerAvailable", false).type(); }

QList<cloudFile> rsCloudAccessManager::getLastFileList(Filter filter, FilterType type)
{
    const auto key = qMakePair(int(filter), int(type));
    // Loads only if this pair has not been loaded since the last login, logout or deletion. A
    // cached list may therefore be older than the folder; loadFileList() refreshes it.
    if (!m_lastFileLists.contains(key)) {
        QList<cloudFile> list;
        // A failed load and an account without cases look the same to the caller. Use
        // loadFileList() where the reason matters.
        if (!loadFileList(list, filter, type).isOk())
            return QList<cloudFile>();
    }
    return m_lastFileLists.value(key);
}

rsCloudAccessManager::Error rsCloudAccessManager::uploadFile(const QString& localPath, cloudFile& file)
{
    Error e = checkOrTimeout("uploadFile", true);
    if (!e.isOk())
        return e;
    QByteArray bytes;
    if (!readBytes(localPath, bytes))
        return Error::fromType(Error::NotFound);
    // A file without an id is a new case and gets the highest number in use plus one. Names that
    // are no number count as 0: with "3", "7" and "abc" the new id is 8. The id goes back to the
    // caller in file.
    if (file.id.isEmpty()) {
        int last = 0;
        for (const QFileInfo& fi : QDir(casesFolder()).entryInfoList({QStringLiteral("*.json")}, QDir::Files))
            last = qMax(last, fi.completeBaseName().toInt());
        file.id = QString::number(last + 1);
    }
    QJsonObject o;
    // An empty name is replaced by the local file's name without its last extension, and an empty
    // kind further down by "EST", so a listed case has both.
    o["name"] = file.name.isEmpty() ? QFileInfo(localPath).completeBaseName() : file.name;
    o["year"] = file.year;
    o["kind"] = file.kind.isEmpty() ? QStringLiteral("EST") : file.kind;
    // Data first, description second: the case appears in the lists through its description, so an
    // upload that stops half-way does not show a new case without data.
    if (!writeBytes(caseFile(file.id, ".case"), bytes) || !writeBytes(caseFile(file.id, ".json"), QJsonDocument(o).toJson()))
        return Error::fromType(Error::ServerError);
    // The caller's description is completed with the account only after both writes, which is what
    // isCloudFileOwner() looks at.
    file.accountName = accountName();
    file.accountId = accountId().toString();
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::upload(const QString& id, const QString& localPath)
{
    Error e = checkOrTimeout("upload", true);
    if (!e.isOk())
        return e;
    // Replaces the data of a case that exists already. Its description is only looked for and not
    // changed, so name, year and kind stay as they are.
    const QString stored = caseFile(id, ".case");
    if (stored.isEmpty() || !QFileInfo::exists(caseFile(id, ".json")))
        return Error::fromType(Error::NotFound);
    QByteArray bytes;
    if (!readBytes(localPath, bytes))
        return Error::fromType(Error::NotFound);
    if (!writeBytes(stored, bytes))
        return Error::fromType(Error::ServerError);
    return Error();
}

bool rsCloudAccessManager::isCloudFileOwner(const cloudFile& file) const
{
    if (!isLoggedIn())
        return false;
    // The id decides whenever there is one, even if the names are equal. The name is compared only
    // for a description without an id, and two empty names do not make an owner.
    if (!file.accountId.isEmpty())
        return file.accountId == accountId().toString();
    return !file.accountName.isEmpty() && file.accountName == accountName();
}

rsCloudAccessManager::Error rsCloudAccessManager::downloadFile(const cloudFile& file, const QString& localPath)
{
    Error e = checkOrTimeout("downloadFile", true);
    if (!e.isOk())
        return e;
    QByteArray bytes;
    // Type 16: the description exists, the case holds no data yet.
    const QString stored = caseFile(file.id, ".case");
    // Tested before reading, because a reserved case has a description but no data, and a plain
    // NotFound would tell the user that it does not exist.
    if (!stored.isEmpty() && !QFileInfo::exists(stored) && QFileInfo::exists(caseFile(file.id, ".json")))
        return Error(16, QStringLiteral("Keine Daten"), QStringLiteral("Zu dieser Datei liegen in der Cloud noch keine Daten vor."));
    if (stored.isEmpty() || !readBytes(stored, bytes))
        return Error::fromType(Error::NotFound);
    // The description is stored beside the working copy under the same name plus ".acc", which is
    // where uploadOpenFilesAfterLogin() looks for the case's id.
    if (!writeBytes(localPath, bytes) || !file.writeAccFile(localPath + QStringLiteral(".acc")))
        return Error::fromType(Error::ServerError);
    return Error();
}

int rsCloudAccessManager::lockState(const cloudFile& file) const
{
    return lockStateOf(caseFile(file.id, ".lock"), lockHolder(), accountId().toString());
}

rsCloudAccessManager::Error rsCloudAccessManager::lockFile(const cloudFile& file)
{
    Error e = checkOrTimeout("lockFile", true);
    if (!e.isOk())
        return e;
    // Locking needs an existing case; otherwise a lock file without a case would be left in the
    // folder.
    if (!QFileInfo::exists(caseFile(file.id, ".json")))
        return Error::fromType(Error::NotFound);
    const int state = lockState(file);
    if (state == 2)
        return Error(Error::ServerError, QStringLiteral("Datei gesperrt"),
                     QStringLiteral("Die Datei wird gerade an einem anderen Rechner bearbeitet."));
    // Locking again is allowed and leaves the file alone, so "since" keeps the time of the first
    // lock.
    if (state == 1)
        return Error();
    QJsonObject lock;
    // lockStateOf() compares holder and account, so both must be written just as they are compared
    // there. The time is only for information and never ends a lock.
    lock["holder"] = lockHolder();
    lock["account"] = accountId().toString();
    lock["since"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (!writeBytes(caseFile(file.id, ".lock"), QJsonDocument(lock).toJson()))
        return Error::fromType(Error::ServerError);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::getFileId(int& id, const QString& name, const QString& taxType, bool reserve)
{
    id = -1;
    Error e = checkOrTimeout("getFileId", true);
    if (!e.isOk())
        return e;
    if (name.trimmed().isEmpty() || taxType.isEmpty())
        return Error::fromType(Error::InvalidData);
    int last = 0;
    // The next free number is one above the highest found, so gaps are not filled: with 3 and 12
    // the answer is 13. Names that are no number count as 0.
    for (const QFileInfo& fi : QDir(casesFolder()).entryInfoList({QStringLiteral("*.json"), QStringLiteral("*.reserved")}, QDir::Files))
        last = qMax(last, fi.completeBaseName().toInt());
    id = last + 1;
    // Without reserve the number is only a forecast, and the next caller can get the same one.
    // With it a description is written, which takes the number; downloadFile() reports such a case
    // with type 16 until data is uploaded.
    if (reserve) {
        QJsonObject o{{"name", QFileInfo(name).completeBaseName()}, {"kind", taxType}, {"year", 2019}};
        QDir().mkpath(casesFolder());
        if (!writeBytes(caseFile(QString::number(id), ".json"), QJsonDocument(o).toJson())) {
            // The number was not taken, so the caller must not see it.
            id = -1;
            return Error::fromType(Error::ServerError);
        }
    }
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::deleteFile(const QString& id)
{
    Error e = checkOrTimeout("deleteFile", true);
    if (!e.isOk())
        return e;
    const QString description = caseFile(id, ".json");
    if (description.isEmpty() || !QFileInfo::exists(description))
        return Error::fromType(Error::NotFound);
    // lockState() needs nothing but the id, so the description does not have to be read.
    cloudFile f;
    f.id = id;
    // A lock of this computer and account does not stand in the way; it is removed with the case.
    if (lockState(f) == 2)
        return Error(Error::ServerError, QStringLiteral("Datei gesperrt"),
                     QStringLiteral("Die Datei wird gerade an einem anderen Rechner bearbeitet."));
    QFile::remove(caseFile(id, ".case"));
    QFile::remove(caseFile(id, ".lock"));
    // The description goes last. If it cannot be removed, the case is still listed and the
    // deletion can be repeated, whereas the other way round the data would stay behind with
    // nothing pointing to it.
    if (!QFile::remove(description))
        return Error::fromType(Error::ServerError);
    m_lastFileLists.clear();
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::uploadOpenFilesAfterLogin(const QString& openPath,
                                                                            const std::function<void()>& progress)
{
    Error e = checkOrTimeout("uploadOpenFilesAfterLogin", true);
    if (!e.isOk())
        return e;
    // An empty function object is allowed. progress runs once before the work and a second time
    // only if something was uploaded.
    if (progress)
        progress();
    const cloudFile f = cloudFile::fromAccFile(openPath + QStringLiteral(".acc"));
    // Having nothing to upload is success: no description beside the file, no file, or a case not
    // locked for this computer and account. The lock is what entitles the local copy to replace
    // the one in the cloud.
    if (f.id.isEmpty() || !QFileInfo::exists(openPath) || lockState(f) != 1)
        return Error();
    e = upload(f.id, openPath);
    if (progress)
        progress();
    return e;
}

rsCloudAccessManager::Error rsCloudAccessManager::getDebugInformation(QString& text)
{
    Error e = check("getDebugInformation", false);
    if (!e.isOk())
        return e;
    QStringList lines;
    lines << QStringLiteral("Server: %1").arg(m_servers.getCurrentServer().name)
          << QStringLiteral("API-Version: %1").arg(m_servers.getCloudApiInfo().version)
          << QStringLiteral("Angemeldet: %1").arg(isLoggedIn() ? QStringLiteral("ja") : QStringLiteral("nein"));
    // Name and number of cases are added only with a login; the lines before it are given in every
    // case. text is not changed when check() fails.
    if (isLoggedIn()) {
        lines << QStringLiteral("Konto: %1").arg(accountName());
        lines << QStringLiteral("Dateien: %1").arg(QDir(casesFolder()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
    }
    text = lines.join(QLatin1Char('\n'));
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::unlockFile(const cloudFile& file)
{
    Error e = checkOrTimeout("unlockFile", true);
    if (!e.isOk())
        return e;
    if (lockState(file) == 2)
        return Error(Error::ServerError, QStringLiteral("Datei gesperrt"),
                     QStringLiteral("Die Sperre gehört einem anderen Rechner."));
    // A case without a lock also ends in success, so unlocking twice does no harm.
    QFile::remove(caseFile(file.id, ".lock"));
    return Error();
}

// ---- bank access ------------------------------------------------------------------------------

namespace {
// For looking things up only: a missing and a damaged file both give an empty array. Changes to
// these lists go through SharedJsonFile.
QJsonArray readArray(const QString& path)
{
    QByteArray bytes;
    if (!readBytes(path, bytes))
        return QJsonArray();
    return QJsonDocument::fromJson(bytes).array();
}

bool isBankCodeText(const QString& s)
{
    // One to eight digits. Beginnings of a code pass as well, which searchBanks() needs, and as
    // the text also becomes part of a file name, nothing but digits may get through.
    if (s.isEmpty() || s.size() > 8)
        return false;
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// A cloud root without a bank directory gets the banks shipped with the program, so that a user
// can connect a bank of the local service; a directory of its own is left alone.
// False when the directory could not be written; the directory file comes last, so that an
// incomplete one is made again the next time.
bool seedLocalBanks()
{
    // The directory file doubles as the sign that seeding is finished, which is why it may only be
    // written at the very end.
    if (QFile::exists(cloudPath("banks.json")))
        return true;
    QByteArray directory;
    if (!readBytes(QStringLiteral(":/booking/localbank/banks.json"), directory))
        return false;
    for (const QJsonValue& v : QJsonDocument::fromJson(directory).object().value("Items").toArray()) {
        const QString code = v.toObject().value("BankCode").toString();
        QByteArray procedure;
        // The conditions are read in order: a valid code, no file there yet, a procedure shipped
        // for the bank. Only if all three hold is the file written, and only a failed write enters
        // the block; banks without a procedure are passed over silently.
        if (isBankCodeText(code) && !QFile::exists(cloudPath("banks/" + code + ".json"))
            && readBytes(QStringLiteral(":/booking/localbank/") + code + ".json", procedure)
            && !writeBytes(cloudPath("banks/" + code + ".json"), procedure)) {
            rs_logError(QStringLiteral("Bankenverzeichnis: Bank %1 nicht geschrieben").arg(code));
            return false;
        }
    }
    if (!writeBytes(cloudPath("banks.json"), directory)) {
        rs_logError(QStringLiteral("Bankenverzeichnis nicht geschrieben"));
        return false;
    }
    return true;
}

rsCloudAccessManager::Error bankDirectoryError()
{
    return rsCloudAccessManager::Error(rsCloudAccessManager::Error::ServerError, QStringLiteral("Serverfehler"),
                                       QStringLiteral("Das Bankenverzeichnis konnte nicht angelegt werden (ist der Datenträger voll?)."));
}

// An account's record keeps its id inside the object "pk". Missing levels read as empty, so a
// damaged record gives an empty id and no error.
QString globalIdOf(const QJsonValue& account) { return account.toObject().value("pk").toObject().value("globalId").toString(); }

// The bank's bookings ({"id", "accountId", ...}) of the connected accounts join the account's
// banking items, each id once; the banking service counts as set up from then on. False when
// nothing could be stored (damaged items of the service are never overwritten).
bool takeOverBankBookings(const QString& accountFolder, const QJsonArray& bankBookings, const QSet<QString>& accounts)
{
    QOR::SharedJsonFile store(accountFolder + "/banking/items.json");
    const QOR::SharedJsonFile::Result r = store.updateArray([&](QJsonArray& items) {
        // Starts with the ids already stored, so fetching the same bookings twice adds nothing.
        QSet<QString> ids;
        for (const QJsonValue& v : items)
            ids.insert(v.toObject().value("id").toString());
        for (const QJsonValue& v : bankBookings) {
            QJsonObject o = v.toObject();
            const QString itemId = o.value("id").toString();
            // Passed over are bookings without an id, those already known and those of accounts
            // that were not chosen.
            if (itemId.isEmpty() || ids.contains(itemId) || !accounts.contains(o.value("accountId").toString()))
                continue;
            o["type"] = QOR::BoxItem::typeToString(QOR::BoxItem::Booking);
            o["source"] = FinanzenStatus::sourceToString(FinanzenStatus::Brelquist);
            items.append(o);
            // Also guards against an id that occurs twice within the bank's own list.
            ids.insert(itemId);
        }
        // True even when nothing was added: the result must be Ok so that the banking service is
        // still marked as set up below.
        return true;
    });
    if (r != QOR::SharedJsonFile::Ok)
        return false;
    // The state follows the bookings, so the service does not count as set up when storing them
    // failed.
    QOR::SharedJsonFile status(accountFolder + "/status.json");
    return status.updateObject([](QJsonObject& o) {
        o["brelquistStatus"] = int(CloudIdentityResult::Ok);
        return true;
    }) == QOR::SharedJsonFile::Ok;
}
} // namespace

QString rsCloudAccessManager::bankingAccountsFile() const
{
    const QString folder = accountFolder();
    // This is the same file that getAccounts() reads for the source Brelquist, so a change of the
    // name has to be made in both places.
    return folder.isEmpty() ? QString() : folder + "/banking/accounts_brelquist.json";
}

rsCloudAccessManager::Error rsCloudAccessManager::searchBanks(const QString& text, QByteArray& out)
{
    out.clear();
    Error e = check("searchBanks", true);
    if (!e.isOk())
        return e;
    const QString needle = text.trimmed();
    QJsonArray found;
    QByteArray bytes;
    // The directory may be missing at the first search, so it is put in place before it is read.
    if (!seedLocalBanks())
        return bankDirectoryError();
    if (readBytes(cloudPath("banks.json"), bytes)) {
        const QJsonArray items = QJsonDocument::fromJson(bytes).object().value("Items").toArray();
        for (const QJsonValue& v : items) {
            const QJsonObject o = v.toObject();
            // Digits are matched against the beginning of the bank code, other text against any
            // part of the name: "100" finds "10010010", "spar" finds a "Sparkasse". Nine or more
            // digits are no bank code and are looked for in the name.
            const bool hit = isBankCodeText(needle) ? o.value("BankCode").toString().startsWith(needle)
                                                    : o.value("BankName").toString().contains(needle, Qt::CaseInsensitive);
            // Empty input finds nothing; without this test every name would contain it and the
            // whole directory would be returned.
            if (!needle.isEmpty() && hit)
                found.append(o);
        }
    }
    out = QJsonDocument(QJsonObject{{"Items", found}}).toJson(QJsonDocument::Compact);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::checkSession(const char* operation, const QString& session) const
{
    const Error e = check(operation, true);
    if (!e.isOk())
        return e;
    // Bank sessions are kept in memory only, so they end with the program even though the login to
    // the account goes on. The account login is checked first and gives its own error.
    if (session.isEmpty() || !m_brelquistSessions.contains(session))
        return Error::fromType(Error::Unauthorized);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::loginBrelquist(const QList<int>& sources, QString& session)
{
    session.clear();
    const Error e = check("loginBrelquist", true);
    if (!e.isOk())
        return e;
    // Bank sessions exist for this one source. Other sources in the list are ignored as long as it
    // is among them.
    if (!sources.contains(FinanzenStatus::Brelquist))
        return Error::fromType(Error::NotFound);
    session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_brelquistSessions.insert(session);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::logoutBrelquist(const QList<int>&, const QString& session)
{
    const Error e = checkSession("logoutBrelquist", session);
    if (!e.isOk())
        return e;
    m_brelquistSessions.remove(session);
    return Error();
}

QJsonObject rsCloudAccessManager::stepAnswer(const Transaction& t, const QJsonObject& procedure, bool refused) const
{
    QJsonObject result;
    // The state of the transaction picks one of three pages: the accounts to choose from, the
    // question for the bank code, or the current step of the bank's procedure.
    if (t.completed) {
        result["IsSetupCompleted"] = true;
        QJsonArray accounts = procedure.value("Accounts").toArray();
        result["Accounts"] = accounts;
        result["PageDescription"] = QStringLiteral("Konten auswählen");
    } else if (t.step < 0) {
        result["Fields"] = QJsonArray{QJsonObject{{"Id", "BANK_CODE"}, {"Label", "Bankleitzahl"}, {"IsEditable", true}}};
        result["PageDescription"] = QStringLiteral("Bank auswählen");
    } else {
        const QJsonObject step = procedure.value("Steps").toArray().at(t.step).toObject();
        // Only these keys are passed on, and only if the step has them. "Accept", which holds the
        // expected input, is deliberately not in the list and must not be added.
        for (const char* key : {"Fields", "Buttons", "FAQs", "PageDescription", "HelpText"})
            if (step.contains(key))
                result[key] = step.value(key);
    }
    result["IsSetupCompleted"] = t.completed;
    QJsonObject answer{{"ContactSetupResult", result}};
    // The page stays the same after a refusal, so the user can correct the input; the extra object
    // only carries the message.
    if (refused)
        answer["ProvidePinRequest"] =
            QJsonObject{{"SecurityDescription",
                         QStringLiteral("Die Bank hat die Eingabe abgelehnt. Bitte prüfen Sie Ihre Angaben.")}};
    return answer;
}

// The bank's procedure may carry "Bookings" of its accounts; they reach the account when the
// accounts are connected.
rsCloudAccessManager::Error rsCloudAccessManager::contactSetup(const QString& session, const QByteArray& request,
                                                               QByteArray& answer, QString& transactionId)
{
    // One call handles one page. Without a TransactionId a new transaction starts; after that the
    // calls choose the bank, go through its steps and finally hand over the chosen "Accounts". All
    // state between calls is in m_transactions, and the procedure is read again from the bank's
    // file each time.
    answer.clear();
    const Error e = checkSession("contactSetup", session);
    if (!e.isOk())
        return e;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(request, &err);
    // An empty request is allowed and means a start. Only a request with content has to be a valid
    // JSON object.
    const QJsonObject req = request.trimmed().isEmpty() ? QJsonObject() : doc.object();
    if (!request.trimmed().isEmpty() && (err.error != QJsonParseError::NoError || !doc.isObject()))
        return Error::fromType(Error::InvalidData);
    const QString id = req.value("TransactionId").toString();
    if (!seedLocalBanks())
        return bankDirectoryError();
    if (id.isEmpty()) {
        transactionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_transactions.insert(transactionId, Transaction());
        answer = QJsonDocument(stepAnswer(Transaction(), QJsonObject(), false)).toJson(QJsonDocument::Compact);
        return Error();
    }
    if (!m_transactions.contains(id))
        return Error::fromType(Error::NotFound);
    transactionId = id;
    // A reference into the map, so that step and completion are kept for the next call. It must
    // not be used once the entry is removed below.
    Transaction& t = m_transactions[id];
    const QJsonObject values = req.value("FieldValues").toObject();
    QJsonObject procedure;
    // Checks the code before it becomes a file name and fills procedure as a side effect. The
    // branches below depend on that: the condition that calls it for the chosen bank has loaded
    // the procedure before accounts or steps are handled.
    auto loadProcedure = [&](const QString& code) {
        if (!isBankCodeText(code))
            return false;
        QByteArray bytes;
        if (!readBytes(cloudPath("banks/" + code + ".json"), bytes))
            return false;
        procedure = QJsonDocument::fromJson(bytes).object();
        return !procedure.isEmpty();
    };
    bool refused = false;
    // No bank chosen yet. A code without a usable procedure counts as refused input, not as an
    // error, and the answer asks for the bank again.
    if (t.step < 0) {
        const QString code = values.value("BANK_CODE").toString();
        if (loadProcedure(code)) {
            t.bankCode = code;
            t.step = 0;
        } else {
            refused = true;
        }
    } else if (!loadProcedure(t.bankCode)) {
        return Error::fromType(Error::NotFound);
    } else if (req.contains("Accounts")) {
        // Accounts may be handed over only after the last step was accepted; sooner, the bank's
        // checks would be skipped.
        if (!t.completed)
            return Error::fromType(Error::InvalidData);
        // Connect the chosen accounts of the bank: getAccounts lists them from now on, the bank's
        // bookings of them become the account's banking items, and the banking service is set up.
        QSet<QString> connected;
        QOR::SharedJsonFile accounts(bankingAccountsFile());
        const QOR::SharedJsonFile::Result written = accounts.updateArray([&](QJsonArray& stored) {
        // Holds the accounts stored so far and grows with each one added, so an account asked for
        // twice in the same request is stored once.
        QSet<QString> known;
        for (const QJsonValue& v : stored)
            known.insert(globalIdOf(v));
        for (const QJsonValue& want : req.value("Accounts").toArray())
            for (const QJsonValue& v : procedure.value("Accounts").toArray()) {
                const QJsonObject a = v.toObject();
                if (a.value("Id").toString() != want.toString())
                    continue;
                // Noted before the test for known accounts. If storing the bookings fails after
                // the accounts were saved, the same request can be sent again: the accounts are
                // then known, but their bookings are still taken over.
                connected.insert(a.value("Id").toString());
                if (known.contains(a.value("Id").toString()))
                    continue;   // connected before: one record per account
                known.insert(a.value("Id").toString());
                stored.append(QJsonObject{{"pk", QJsonObject{{"bookingSource", "BRELQUIST"}, {"globalId", a.value("Id")}}},
                                          {"name", a.value("AccountName")}, {"bankName", a.value("BankName")},
                                          {"bankCode", a.value("BankCode")}, {"bic", a.value("Bic")},
                                          {"iban", a.value("Iban")}, {"accountNumber", a.value("Number")},
                                          {"isAutobanking", false}, {"updateAtStart", false},
                                          {"bankContactGlobalId", a.value("ContactId")}});
            }
        // Also true when all accounts were known already, so that connecting again ends as a
        // success and not as Unchanged.
        return true;
        });
        if (written != QOR::SharedJsonFile::Ok)
            return storeError(accounts);
        // Accounts come first, then their bookings. On failure the transaction is kept, so the
        // last request can be repeated.
        if (!takeOverBankBookings(accountFolder(), procedure.value("Bookings").toArray(), connected))
            return Error::fromType(Error::ServerError);
        // The setup is finished and its id no longer valid. From here on t refers to nothing.
        m_transactions.remove(id);
        answer = QJsonDocument(QJsonObject{{"ContactSetupResult", QJsonObject{{"IsSetupCompleted", true}}}})
                     .toJson(QJsonDocument::Compact);
        return Error();
    } else if (!t.completed) {
        const QJsonArray steps = procedure.value("Steps").toArray();
        const QJsonObject step = steps.at(t.step).toObject();
        const QJsonObject accept = step.value("Accept").toObject();
        // Each entry in "Accept" names a field, or the button, with the value the bank expects. A
        // field left out reads as empty and is refused unless empty is expected; a step without
        // "Accept" takes any input.
        for (auto it = accept.begin(); it != accept.end(); ++it) {
            const QString given = it.key() == QLatin1String("ButtonId") ? req.value("ButtonId").toString()
                                                                         : values.value(it.key()).toString();
            if (given != it.value().toString())
                refused = true;
        }
        if (!refused) {
            // A PIN to keep is kept only as a salted verifier.
            for (const QJsonValue& f : step.value("Fields").toArray()) {
                // Stored only if the user asked for it and the step marks the field both as a
                // security field and as a PIN; other input of the step is not kept.
                const QJsonObject field = f.toObject();
                if (!req.value("SavePin").toBool() || !field.value("IsSecurityField").toBool()
                    || field.value("SecurityKey").toString().toUpper() != QLatin1String("PIN"))
                    continue;
                QOR::SharedJsonFile contacts(accountFolder() + "/banking/contacts.json");
                const QJsonObject kept = secretRecord(values.value(field.value("Id").toString()).toString());
                const QOR::SharedJsonFile::Result stored = contacts.updateObject([&](QJsonObject& all) {
                    // One entry per bank code, so a newly saved PIN replaces the old one.
                    all[t.bankCode] = kept;
                    return true;
                });
                // The step has not moved on yet, so the same input can be sent again.
                if (stored != QOR::SharedJsonFile::Ok)
                    return storeError(contacts);
            }
            // With two steps, step 0 moves on to 1 because 1 is less than 2; after step 1 the test
            // 2 < 2 fails and the transaction is completed. Its answer then lists the accounts.
            if (t.step + 1 < steps.size())
                ++t.step;
            else
                t.completed = true;
        }
    }
    // Built from the state after the change, so it shows the next page, or the same one after a
    // refusal.
    answer = QJsonDocument(stepAnswer(t, procedure, refused)).toJson(QJsonDocument::Compact);
    return Error();
}

rsCloudAccessManager::Error rsCloudAccessManager::updateAccountMovement(const QString& globalId, const QString&,
                                                                        const QString& session, QString& result)
{
    result.clear();
    const Error e = checkSession("updateAccountMovement", session);
    if (!e.isOk())
        return e;
    // Only confirms that the account is among the connected ones; neither the accounts nor the
    // bookings are changed.
    for (const QJsonValue& v : readArray(bankingAccountsFile()))
        if (v.toObject().value("pk").toObject().value("globalId").toString() == globalId) {
            result = QStringLiteral("ok");
            return Error();
        }
    return Error::fromType(Error::NotFound);
}

rsCloudAccessManager::Error rsCloudAccessManager::updateAutobankingAccounts(const QStringList& globalIds,
                                                                            const QString&, bool on,
                                                                            const QString& session)
{
    const Error e = checkSession("updateAutobankingAccounts", session);
    if (!e.isOk())
        return e;
    QOR::SharedJsonFile accounts(bankingAccountsFile());
    const QOR::SharedJsonFile::Result r = accounts.updateArray([&](QJsonArray& stored) {
        int changed = 0;
        for (int i = 0; i < stored.size(); ++i) {
            QJsonObject o = stored[i].toObject();
            if (!globalIds.contains(o.value("pk").toObject().value("globalId").toString()))
                continue;
            o["isAutobanking"] = on;
            stored[i] = o;
            ++changed;
        }
        // One known id is enough, and others that are not found are ignored. If none matches, the
        // list is not written and the caller gets NotFound.
        return changed > 0;
    });
    return storeResult(r, accounts);
}

rsCloudAccessManager::Error rsCloudAccessManager::syncBqShadow(const QList<int>&, const QString& session)
{
    // Answers whether the bank session is valid and does nothing beyond that.
    return checkSession("syncBqShadow", session);
}

rsCloudAccessManager::Error rsCloudAccessManager::deleteKonto(const QString& globalId, const QString&)
{
    // Needs the login but no bank session, so an account can be removed without signing in to the
    // bank service first.
    const Error e = check("deleteKonto", true);
    if (!e.isOk())
        return e;
    QOR::SharedJsonFile accounts(bankingAccountsFile());
    const QOR::SharedJsonFile::Result r = accounts.updateArray([&globalId](QJsonArray& stored) {
        for (int i = 0; i < stored.size(); ++i)
            if (stored[i].toObject().value("pk").toObject().value("globalId").toString() == globalId) {
                // Only the account's record goes. Its bookings in banking/items.json are not
                // touched, and if the account is connected again they are recognised by their ids.
                stored.removeAt(i);
                return true;
            }
        return false;
    });
    return storeResult(r, accounts);
}
