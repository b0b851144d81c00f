#include "dateifabrik.h"
#include "globalinst.h"
#include "personenlist.h"
#include "project.h"
#include "projektindex.h"
#include "rsoptionsdict.h"
#include "vezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int ApplicationId = 0x544C4D52;   // "TLMR": marks our case files
const char* const PasswordKey = "FallPasswort";
const char* const VerifierKey = "FallPasswortVerifier";

DateiFabrik::InterruptHook& interruptHook()
{
    static DateiFabrik::InterruptHook h;
    return h;
}

QVariantMap& headerOverride()
{
    static QVariantMap m;
    return m;
}

// One SQLite connection for the lifetime of the object.
class Connection
{
public:
    explicit Connection(const QString& path)
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("tellumar_case_%1").arg(counter++);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};

QByteArray deriveKey(const QString& password, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 20000, 32);
}

QString makeVerifier(const QString& password)
{
    QByteArray salt(16, '\0');
    for (int i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(salt.toBase64() + ':' + deriveKey(password, salt).toBase64());
}

QJsonArray personsJson(const ProjektIndex& index)
{
    QJsonArray out;
    PersonenList* pn = PN(index);
    for (int i = 0; pn && i < pn->count(); ++i) {
        const Person p = pn->person(i);
        QJsonObject o;
        o.insert(QStringLiteral("vorname"), p.vorname);
        o.insert(QStringLiteral("nachname"), p.nachname);
        o.insert(QStringLiteral("geburtsdatum"), p.geburtsdatum.toIsoString());
        out.append(o);
    }
    return out;
}

bool fsyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool execAll(QSqlDatabase& db, const QStringList& statements)
{
    QSqlQuery q(db);
    for (const QString& s : statements)
        if (!q.exec(s)) {
            rs_logError(QStringLiteral("Falldatei: %1 (%2)").arg(q.lastError().text(), s));
            return false;
        }
    return true;
}

struct Writer
{
    QSqlQuery elem;
    QSqlQuery var;
    qint64 nextId = 1;
    bool ok = true;

    void write(const DatenBase* e, qint64 parent)
    {
        const qint64 id = nextId++;
        elem.bindValue(0, id);
        elem.bindValue(1, parent);
        elem.bindValue(2, e->name());
        elem.bindValue(3, e->marker());
        elem.bindValue(4, e->index());
        elem.bindValue(5, e->count());
        elem.bindValue(6, e->getEditingStatus());
        elem.bindValue(7, static_cast<qlonglong>(e->flags()));
        if (!elem.exec()) {
            ok = false;
            return;
        }
        const Varlist& vl = e->vars();
        for (int i = 0; i < vl.size() && ok; ++i) {
            const Variable& v = vl.at(i);
            var.bindValue(0, id);
            var.bindValue(1, v.name());
            var.bindValue(2, static_cast<int>(v.declaredTyp()));
            var.bindValue(3, static_cast<int>(v.value().typ()));
            var.bindValue(4, v.value().toStorage());
            ok = var.exec();
        }
        for (const DatenBase* c : e->children()) {
            if (!ok)
                return;
            write(c, id);
        }
    }
};

QString tempNameFor(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".%1.neu").arg(QCoreApplication::applicationPid());
}

DB_ERROR writeCase(const QString& file, const ProjektIndex& index)
{
    Vezave* v = index.vezave();
    rsXMLOptionsDict* props = index.fileProperties();
    Connection c(file);
    if (!c.isOpen())
        return DateiFabrik::WriteFailed;
    QSqlDatabase db = c.db();
    if (!execAll(db, {QStringLiteral("PRAGMA journal_mode=MEMORY"), QStringLiteral("PRAGMA synchronous=OFF"),
                      QStringLiteral("PRAGMA application_id=%1").arg(ApplicationId),
                      QStringLiteral("CREATE TABLE header (key TEXT PRIMARY KEY, value TEXT)"),
                      QStringLiteral("CREATE TABLE fileproperties (key TEXT PRIMARY KEY, value TEXT)"),
                      QStringLiteral("CREATE TABLE elements (id INTEGER PRIMARY KEY, parent INTEGER, name TEXT, marker TEXT, "
                                     "idx INTEGER, cnt INTEGER, status INTEGER, flags INTEGER)"),
                      QStringLiteral("CREATE TABLE variables (element INTEGER, name TEXT, declared INTEGER, type INTEGER, "
                                     "value TEXT, PRIMARY KEY (element, name))")}))
        return DateiFabrik::WriteFailed;
    if (!db.transaction())
        return DateiFabrik::WriteFailed;

    // Header.
    QVariantMap props2 = props ? props->values() : QVariantMap();
    const QString password = props2.take(QLatin1String(PasswordKey)).toString();
    if (!password.isEmpty()) {
        props2.insert(QLatin1String(VerifierKey), makeVerifier(password));
        if (props) {
            props->remove(QLatin1String(PasswordKey));
            props->setData(QLatin1String(VerifierKey), props2.value(QLatin1String(VerifierKey)));
        }
    }
    QVariantMap header{{QStringLiteral("programId"), QOR::global::GetGlobal()->getProgramId()},
                       {QStringLiteral("programYear"), GlobalInst::ProgramYear},
                       {QStringLiteral("taxYear"), QOR::global::GetGlobal()->getVezavejahr()},
                       {QStringLiteral("programMode"), static_cast<qulonglong>(QOR::Project::getCurrentModi())},
                       {QStringLiteral("dataMajor"), DateiFabrik::DataVersionMajor},
                       {QStringLiteral("dataMinor"), DateiFabrik::DataVersionMinor},
                       {QStringLiteral("build"), 1},
                       {QStringLiteral("testBuild"), 0},
                       {QStringLiteral("persons"), QString::fromUtf8(QJsonDocument(personsJson(index)).toJson(QJsonDocument::Compact))},
                       {QStringLiteral("passwordVerifier"), props2.value(QLatin1String(VerifierKey)).toString()},
                       {QStringLiteral("saved"), zDateTime::currentDateTime().toQDateTime().toString(Qt::ISODate)}};
    for (auto it = headerOverride().constBegin(); it != headerOverride().constEnd(); ++it)
        header.insert(it.key(), it.value());
    QSqlQuery hq(db);
    hq.prepare(QStringLiteral("INSERT INTO header (key, value) VALUES (?, ?)"));
    for (auto it = header.constBegin(); it != header.constEnd(); ++it) {
        hq.bindValue(0, it.key());
        hq.bindValue(1, it.value().toString());
        if (!hq.exec())
            return DateiFabrik::WriteFailed;
    }
    QSqlQuery pq(db);
    pq.prepare(QStringLiteral("INSERT INTO fileproperties (key, value) VALUES (?, ?)"));
    for (auto it = props2.constBegin(); it != props2.constEnd(); ++it) {
        pq.bindValue(0, it.key());
        pq.bindValue(1, QString::fromUtf8(QJsonDocument(QJsonArray{QJsonValue::fromVariant(it.value())}).toJson(QJsonDocument::Compact)));
        if (!pq.exec())
            return DateiFabrik::WriteFailed;
    }

    Writer w{QSqlQuery(db), QSqlQuery(db)};
    w.elem.prepare(QStringLiteral("INSERT INTO elements VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    w.var.prepare(QStringLiteral("INSERT INTO variables VALUES (?, ?, ?, ?, ?)"));
    if (v)
        w.write(v, 0);
    if (!w.ok || !db.commit()) {
        rs_logError(QStringLiteral("Falldatei nicht geschrieben: ") + db.lastError().text());
        return DateiFabrik::WriteFailed;
    }
    return DateiFabrik::Ok;
}

} // namespace

void DateiFabrik::setSaveInterruptHook(InterruptHook hook) { interruptHook() = std::move(hook); }
void DateiFabrik::setHeaderOverride(const QVariantMap& values) { headerOverride() = values; }

DB_ERROR DateiFabrik::save(const QString& path, const ProjektIndex& index, bool rememberFile)
{
    if (!index.vezave())
        return NothingToSave;
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.absoluteDir().exists())
        return WriteFolderMissing;
    if (fi.isDir())
        return IsFolder;
    const QString temp = tempNameFor(path);
    QFile::remove(temp);   // left over from an interrupted save of this process
    DB_ERROR res = writeCase(temp, index);
    if (res == Ok && !fsyncFile(temp))
        res = WriteFailed;
    if (res != Ok) {
        QFile::remove(temp);
        return res;
    }
    if (interruptHook() && !interruptHook()(temp))
        return WriteInterrupted;
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        return RenameFailed;
    }
    if (rememberFile)
        index.setFileName(fi.absoluteFilePath());
    return Ok;
}

// ---- header ----

DateiFabrik::TellumarProjectInfoProgramData::TellumarProjectInfoProgramData(Vezave* vezave)
{
    DatenBase* e = vezave ? vezave->GetDB(PersonenList::elementPath(0), true, false, true) : nullptr;
    if (!e)
        return;
    persons << PersonInfo{e->getValue(PersonenList::fieldName(0, QStringLiteral("Vorname"))).getText(),
                          e->getValue(PersonenList::fieldName(0, QStringLiteral("Nachname"))).getText(),
                          e->getValue(PersonenList::fieldName(0, QStringLiteral("Geburtsdatum"))).toDate()};
}

DateiFabrik::TellumarProjectInfo::TellumarProjectInfo(const QString& path, bool) : m_path(path) { reset(); }

void DateiFabrik::TellumarProjectInfo::reset(bool)
{
    m_data = TellumarProjectInfoProgramData();
    m_pwSalt.clear();
    m_pwHash.clear();
    const QFileInfo fi(m_path);
    if (m_path.isEmpty() || !fi.exists()) {
        m_readError = NotFound;
        return;
    }
    if (fi.isDir()) {
        m_readError = IsFolder;
        return;
    }
    if (!fi.isReadable()) {
        m_readError = NoAccess;
        return;
    }
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) {
            m_readError = NoAccess;
            return;
        }
        if (!f.read(16).startsWith("SQLite format 3")) {
            m_readError = Damaged;
            return;
        }
    }
    Connection c(m_path);
    QSqlDatabase db = c.db();
    QSqlQuery q(db);
    if (!c.isOpen() || !q.exec(QStringLiteral("PRAGMA application_id")) || !q.next() || q.value(0).toInt() != ApplicationId
        || !q.exec(QStringLiteral("SELECT key, value FROM header"))) {
        m_readError = Damaged;
        return;
    }
    QHash<QString, QString> h;
    while (q.next())
        h.insert(q.value(0).toString(), q.value(1).toString());
    if (!h.contains(QStringLiteral("programId")) || !h.contains(QStringLiteral("dataMajor"))) {
        m_readError = Damaged;
        return;
    }
    m_data.programId = h.value(QStringLiteral("programId"));
    m_data.programYear = h.value(QStringLiteral("programYear")).toInt();
    m_data.programMode = h.value(QStringLiteral("programMode")).toULong();
    m_data.dataMajor = h.value(QStringLiteral("dataMajor")).toInt();
    m_data.dataMinor = h.value(QStringLiteral("dataMinor")).toInt();
    m_data.build = h.value(QStringLiteral("build")).toInt();
    m_data.testBuild = h.value(QStringLiteral("testBuild")).toInt() != 0;
    for (const QJsonValue& pv : QJsonDocument::fromJson(h.value(QStringLiteral("persons")).toUtf8()).array()) {
        const QJsonObject o = pv.toObject();
        m_data.persons << PersonInfo{o.value(QStringLiteral("vorname")).toString(), o.value(QStringLiteral("nachname")).toString(),
                                     zDate::fromString(o.value(QStringLiteral("geburtsdatum")).toString())};
    }
    const QStringList verifier = h.value(QStringLiteral("passwordVerifier")).split(':');
    if (verifier.size() == 2) {
        m_pwSalt = QByteArray::fromBase64(verifier[0].toLatin1());
        m_pwHash = QByteArray::fromBase64(verifier[1].toLatin1());
    }
    m_readError = Ok;
}

QString DateiFabrik::TellumarProjectInfo::passwordVerifier() const
{
    if (m_pwHash.isEmpty())
        return QString();
    return QString::fromLatin1(m_pwSalt.toBase64() + ':' + m_pwHash.toBase64());
}

QVariantMap DateiFabrik::TellumarProjectInfo::fileProperties() const
{
    QVariantMap props;
    if (!valid())
        return props;
    Connection c(m_path);
    QSqlQuery q(c.db());
    if (!c.isOpen() || !q.exec(QStringLiteral("SELECT key, value FROM fileproperties")))
        return props;
    while (q.next()) {
        const QJsonArray a = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).array();
        props.insert(q.value(0).toString(), a.isEmpty() ? QVariant() : a.first().toVariant());
    }
    props.remove(QLatin1String(VerifierKey));
    props.remove(QLatin1String(PasswordKey));
    return props;
}

bool DateiFabrik::checkPasswordVerifier(const QString& verifier, const QString& password)
{
    const QStringList parts = verifier.split(':');
    if (parts.size() != 2 || parts[1].isEmpty())
        return false;
    return deriveKey(password, QByteArray::fromBase64(parts[0].toLatin1())) == QByteArray::fromBase64(parts[1].toLatin1());
}

bool DateiFabrik::TellumarProjectInfo::checkPassword(const QString& password) const
{
    return m_pwHash.isEmpty() || DateiFabrik::checkPasswordVerifier(passwordVerifier(), password);
}

bool DateiFabrik::TellumarProjectInfo::isCurrentVersion() const
{
    return valid() && m_data.programYear == GlobalInst::ProgramYear && m_data.dataMajor == DataVersionMajor;
}

DB_ERROR DateiFabrik::TellumarProjectInfo::getErrorValue(int vorjahr) const
{
    if (m_readError != Ok)
        return m_readError;
    const int year = GlobalInst::ProgramYear;
    if (m_data.programId.startsWith(QLatin1String("KQ_EUR")))
        return m_data.programYear == year ? EurProgram : EurProgramOtherYear;
    if (m_data.programId != QOR::global::GetGlobal()->getProgramId())
        return OtherEdition;
    if (m_data.programYear > year)
        return NextYear;
    if (m_data.programYear < year - 1)
        return TooOld;
    if (m_data.programYear == year - 1 && vorjahr == 0)
        return PreviousYear;
    if (m_data.programYear == year && vorjahr != 0)
        return NotPreviousYear;
    if (m_data.programYear == year) {
        if (m_data.dataMajor > DataVersionMajor)
            return NewerData;
    }
    if (m_data.testBuild)
        return TestVersion;
    const unsigned long current = QOR::Project::getCurrentModi();
    const unsigned long mode = m_data.programMode;
    if (mode != current) {
        const unsigned long family = 0x10035;   // the income-tax modes share their data
        if (vorjahr == 0 || !((mode & family) && (current & family)))
            return WrongMode;
    }
    if (m_data.programYear == year && m_data.dataMajor == DataVersionMajor && m_data.dataMinor > DataVersionMinor)
        return NewerBuild;
    return Ok;
}

// ---- load ----

DB_ERROR DateiFabrik::load(const QString& path, const ProjektIndex& index, VORJAHRESDATEN vorjahr,
                           TellumarProjectInfoInfoCollection* collection, unsigned long flags)
{
    if (!index.isValid())
        return NothingToSave;
    const TellumarProjectInfo info(path);
    DB_ERROR check = info.getErrorValue(vorjahr);
    if (check == NewerData && (flags & LoadNewerAllowed))
        check = Ok;
    if (check == TestVersion && (QOR::global::rs_getTestFlags() & 0x4))
        check = Ok;
    if (check < 0 && check != NewerBuild)
        return check;

    Connection c(path);
    QSqlDatabase db = c.db();
    std::unique_ptr<Vezave> v(new Vezave);
    QHash<qint64, DatenBase*> byId;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, parent, name, marker, idx, cnt, status, flags FROM elements ORDER BY id")))
        return Damaged;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const qint64 parent = q.value(1).toLongLong();
        DatenBase* e = nullptr;
        if (parent == 0 && byId.isEmpty()) {
            e = v.get();
        } else {
            DatenBase* p = byId.value(parent);
            if (!p)
                return Damaged;
            e = p->createChild(q.value(2).toString(), q.value(4).toInt(), q.value(5).toInt(), q.value(3).toString(), false);
        }
        e->setEditingStatus(q.value(6).toInt());
        e->setFlags(static_cast<unsigned long>(q.value(7).toLongLong()));
        byId.insert(id, e);
    }
    if (!q.exec(QStringLiteral("SELECT element, name, declared, type, value FROM variables")))
        return Damaged;
    while (q.next()) {
        DatenBase* e = byId.value(q.value(0).toLongLong());
        if (!e)
            return Damaged;
        const auto declared = static_cast<DatenTyp::Typ>(q.value(2).toInt());
        if (declared != DatenTyp::Leer)
            e->vars().declare(q.value(1).toString(), declared);
        e->vars().set(q.value(1).toString(),
                      DatenTyp::fromStorage(static_cast<DatenTyp::Typ>(q.value(3).toInt()), q.value(4).toString()));
    }
    QVariantMap props;
    if (!q.exec(QStringLiteral("SELECT key, value FROM fileproperties")))
        return Damaged;
    while (q.next()) {
        const QJsonArray a = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).array();
        props.insert(q.value(0).toString(), a.isEmpty() ? QVariant() : a.first().toVariant());
    }
    v->ClearSichernNoetig();
    index.installCase(v.release(), props, vorjahr == VORJAHRESDATEN_NEIN ? QFileInfo(path).absoluteFilePath() : QString());
    if (collection && info.getProgramInfoPtr())
        collection->add(*info.getProgramInfoPtr());
    return check == NewerBuild ? NewerBuild : Ok;
}

QString DateiFabrik::errorText(DB_ERROR code)
{
    switch (code) {
    case Ok: return QString();
    case NotFound: return QStringLiteral("Die Datei wurde nicht gefunden.");
    case IsFolder: return QStringLiteral("Der angegebene Name bezeichnet einen Ordner und keine Datei.");
    case Damaged: return QStringLiteral("Die Datei ist beschädigt oder keine Falldatei dieses Programms.");
    case NoAccess: return QStringLiteral("Auf die Datei kann nicht zugegriffen werden.");
    case NextYear: return QStringLiteral("Die Datei stammt aus einem späteren Programmjahrgang und kann hier nicht geöffnet werden.");
    case PreviousYear: return QStringLiteral("Die Datei stammt aus dem Vorjahr. Ihre Daten können übernommen werden.");
    case WrongMode: return QStringLiteral("Die Datei gehört zu einem anderen Programmteil und kann hier nicht geöffnet werden.");
    case NotPreviousYear: return QStringLiteral("Die Datei ist keine Vorjahresdatei.");
    case TooOld: return QStringLiteral("Die Datei stammt aus einem zu alten Programmjahrgang.");
    case NewerBuild: return QStringLiteral("Die Datei wurde mit einer neueren Programmversion gespeichert.");
    case NewerData: return QStringLiteral("Die Datei wurde mit einer neueren Programmversion gespeichert und kann mit dieser Version nicht geöffnet werden. Bitte aktualisieren Sie das Programm.");
    case TestVersion: return QStringLiteral("Die Datei wurde mit einer Testversion erstellt und kann nicht geöffnet werden.");
    case OtherEdition: return QStringLiteral("Die Datei gehört zu einer anderen Programmausgabe und kann hier nicht geöffnet werden.");
    case EurProgram: return QStringLiteral("Die Datei gehört zum EÜR-Programm.");
    case EurProgramOtherYear: return QStringLiteral("Die Datei gehört zum EÜR-Programm eines anderen Jahrgangs.");
    case WriteFolderMissing: return QStringLiteral("Das angegebene Verzeichnis existiert nicht.");
    case WriteFailed: return QStringLiteral("Die Datei konnte nicht geschrieben werden.");
    case RenameFailed: return QStringLiteral("Die gespeicherte Datei konnte die bisherige Datei nicht ersetzen.");
    case WriteInterrupted: return QStringLiteral("Das Speichern wurde unterbrochen. Die bisherige Datei ist unverändert.");
    case NothingToSave: return QStringLiteral("Es ist kein Fall zum Speichern geöffnet.");
    default: return QStringLiteral("Beim Zugriff auf die Datei ist ein Fehler aufgetreten (Code %1).").arg(code);
    }
}
