/*
 * Keeps the recent files in memory and writes them as one XML file. Each of the two lists is
 * created and loaded on first request; add(), update() and the two removals change the entries in
 * memory and then rewrite the whole file through store(). When the XML is broken, load() passes
 * the raw bytes to salvage(), which collects what it can and tries to copy the damaged file; if
 * that fails, m_damagedInPlace makes store() move the file away before writing. Entries are
 * matched by the hash of their normalised path.
 */
#include "kcore20/casefile/rslastprojectlist.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QRegularExpression>
#include <QSet>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>

namespace {
std::unique_ptr<rsLastProjectList>& inst()
{
    static std::unique_ptr<rsLastProjectList> p;
    return p;
}
std::unique_ptr<rsLastProjectList>& instLastYear()
{
    static std::unique_ptr<rsLastProjectList> p;
    return p;
}
const QString CloudScheme = QStringLiteral("cloud://");
QString normalised(const QString& path)
{
    // Cloud paths must skip the file-system step: cleanPath() would fold the double slash, and
    // absoluteFilePath() would put the current folder in front.
    if (path.startsWith(CloudScheme))
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

rsLastProjectList* rsLastProjectList::instance()
{
    if (!inst()) {
        inst().reset(new rsLastProjectList);
        // load() reads from m_store, so the path has to be set first. Loading a damaged store also
        // writes its ".bak" copy, so even this first call can touch the disk.
        inst()->m_store = storePath();
        inst()->load();
    }
    return inst().get();
}

rsLastProjectList* rsLastProjectList::instanceLastYear()
{
    if (!instLastYear()) {
        instLastYear().reset(new rsLastProjectList);
        instLastYear()->m_store = storePathLastYear();
        instLastYear()->load();
    }
    return instLastYear().get();
}

QString rsLastProjectList::storePathLastYear()
{
    return QorPlatformApi::Folders::writableHome() + QStringLiteral("/lastfiles_vorjahr.xml");
}

void rsLastProjectList::reload()
{
    // This destroys the lists, so pointers obtained earlier from instance() or instanceLastYear()
    // must not be used afterwards.
    inst().reset();
    instLastYear().reset();
}

QString rsLastProjectList::storePath() { return QorPlatformApi::Folders::writableHome() + QStringLiteral("/lastfiles.xml"); }

QString rsLastProjectList::pathHash(const QString& path)
{
    // Lower-casing makes spellings that differ only in case one entry: "/Faelle/A.tl20" and
    // "/faelle/x/../a.TL20" get the same hash. The first 16 hex digits are kept, 64 bits of the
    // SHA-1 value.
    return QString::fromLatin1(
        QCryptographicHash::hash(normalised(path).toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

void rsLastProjectList::load()
{
    m_entries.clear();
    m_error = 0;
    m_damageNote.clear();
    m_damagedInPlace = false;
    QFile f(m_store);
    // A missing store is the normal first run: an empty list without an error. A store that exists
    // but cannot be opened sets m_error instead.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = 1;
        return;
    }
    const QByteArray bytes = f.readAll();
    QXmlStreamReader r(bytes);
    while (r.readNextStartElement()) {
        // Going on without skipping steps into "files", so that the next start element found is
        // its first child.
        if (r.name() == QLatin1String("files"))
            continue;
        if (r.name() == QLatin1String("file")) {
            Entry e;
            const auto a = r.attributes();
            e.path = a.value(QLatin1String("path")).toString();
            e.mode = a.value(QLatin1String("mode")).toULong();
            e.lastUsed = QDateTime::fromString(a.value(QLatin1String("used")).toString(), Qt::ISODate);
            e.pinned = a.value(QLatin1String("pinned")) == QLatin1String("1");
            e.cloudFileId = a.value(QLatin1String("cloudid")).toInt();
            e.cloudAccount = a.value(QLatin1String("account")).toString();
            e.cloudDisplayText = a.value(QLatin1String("display")).toString();
            if (!e.path.isEmpty())
                m_entries << e;
        }
        // Moves past the end of this element. Without it the next readNextStartElement() would
        // meet that end tag, return false and stop the loop after the first entry.
        r.skipCurrentElement();
    }
    // Entries read before the error are dropped and collected anew by salvage(), which can also
    // find elements behind the broken spot.
    if (r.hasError())
        salvage(bytes);
}

namespace {
// Decodes the named entities by hand, since salvage() matches raw text. "&amp;" must come last:
// "&amp;lt;" has to become "&lt;", while decoding it first would end in "<".
QString xmlText(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
    return s.replace(QLatin1String("&amp;"), QLatin1String("&"));
}
} // namespace

// A damaged store still names most of its files: every complete file element is taken whose
// local file exists (a cloud case has no file here and is taken as written). The damaged store
// is kept aside as ".bak" at once, so the next change cannot lose it.
void rsLastProjectList::salvage(const QByteArray& bytes)
{
    m_entries.clear();
    // The attribute part may not contain angle brackets, so an element cut off in the middle
    // cannot swallow the next one. The required space after "file" keeps the "files" root from
    // matching.
    static const QRegularExpression element(QStringLiteral("<file\\s([^<>]*)/?>"));
    static const QRegularExpression attribute(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    const QString text = QString::fromUtf8(bytes);
    QSet<QString> seen;
    for (auto it = element.globalMatch(text); it.hasNext() && m_entries.size() < MaxEntries;) {
        QHash<QString, QString> a;
        const QString attrs = it.next().captured(1);
        for (auto at = attribute.globalMatch(attrs); at.hasNext();) {
            const auto m = at.next();
            a.insert(m.captured(1), xmlText(m.captured(2)));
        }
        Entry e;
        e.path = a.value(QStringLiteral("path"));
        e.mode = a.value(QStringLiteral("mode")).toULong();
        e.lastUsed = QDateTime::fromString(a.value(QStringLiteral("used")), Qt::ISODate);
        e.pinned = a.value(QStringLiteral("pinned")) == QLatin1String("1");
        e.cloudFileId = a.value(QStringLiteral("cloudid")).toInt();
        e.cloudAccount = a.value(QStringLiteral("account"));
        e.cloudDisplayText = a.value(QStringLiteral("display"));
        // A relative local path is refused, as it would be looked up in whatever folder is
        // current.
        const bool usable = e.cloudFileId > 0 ? e.path.startsWith(CloudScheme)
                                              : !e.path.isEmpty() && QFileInfo(e.path).isAbsolute() && QFileInfo(e.path).isFile();
        // Of several elements with the same hash the first one wins; refused ones do not count
        // towards MaxEntries.
        if (!usable || seen.contains(e.hash()))
            continue;
        seen.insert(e.hash());
        m_entries << e;
    }
    const QString bak = m_store + QStringLiteral(".bak");
    QString why;
    // This is a copy: the damaged file stays at m_store until the next store() replaces it, which
    // is allowed because m_damagedInPlace is still false.
    if (QOR::WholeFileWriter::writeAll(bak, bytes, &why)) {
        rs_logWarning(QStringLiteral("Beschädigte Liste der zuletzt geöffneten Dateien gesichert als ") + bak);
        m_damageNote = QStringLiteral("Die Liste der zuletzt verwendeten Dateien war beschädigt. %1 Einträge, deren Dateien "
                                      "vorhanden sind, wurden übernommen; die beschädigte Liste ist als \"%2\" aufbewahrt.")
                           .arg(m_entries.size())
                           .arg(QDir::toNativeSeparators(bak));
    } else {
        // Not kept aside: the damaged store stays as it is until it can be (see store()).
        m_damagedInPlace = true;
        rs_logError(QStringLiteral("Beschädigte Liste der zuletzt geöffneten Dateien nicht gesichert: ") + why);
        m_damageNote = QStringLiteral("Die Liste der zuletzt verwendeten Dateien \"%1\" ist beschädigt. %2 Einträge, deren "
                                      "Dateien vorhanden sind, werden angezeigt; die Liste selbst bleibt unverändert.")
                           .arg(QDir::toNativeSeparators(m_store))
                           .arg(m_entries.size());
    }
}

// A damaged list goes aside before it is replaced, so that its entries can still be recovered.
bool rsLastProjectList::keepDamagedAside()
{
    if (!m_damagedInPlace || !QFile::exists(m_store))
        return true;
    const QString bak = m_store + QStringLiteral(".bak");
    // QFile::rename() does not overwrite, so an earlier ".bak" has to go first.
    QFile::remove(bak);
    if (!QFile::rename(m_store, bak)) {
        rs_logError(QStringLiteral("Beschädigte Liste der zuletzt geöffneten Dateien nicht gesichert: ") + m_store);
        return false;
    }
    rs_logWarning(QStringLiteral("Beschädigte Liste der zuletzt geöffneten Dateien gesichert als ") + bak);
    // Cleared so that the next store() does not move the newly written list aside as well.
    m_damagedInPlace = false;
    return true;
}

// On false the change is still in m_entries, so memory is ahead of the file until a later store()
// succeeds and writes everything.
bool rsLastProjectList::store()
{
    if (!keepDamagedAside())
        return false;
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("files"));
    for (const Entry& e : m_entries) {
        w.writeStartElement(QStringLiteral("file"));
        w.writeAttribute(QStringLiteral("path"), e.path);
        // Not read back by load(); Entry::hash() computes it from the path.
        w.writeAttribute(QStringLiteral("hash"), e.hash());
        w.writeAttribute(QStringLiteral("mode"), QString::number(e.mode));
        w.writeAttribute(QStringLiteral("used"), e.lastUsed.toString(Qt::ISODate));
        w.writeAttribute(QStringLiteral("pinned"), e.pinned ? QStringLiteral("1") : QStringLiteral("0"));
        // Local files get no cloud attributes; load() then reads a missing "cloudid" as 0, which
        // marks a local file.
        if (e.cloudFileId > 0) {
            w.writeAttribute(QStringLiteral("cloudid"), QString::number(e.cloudFileId));
            w.writeAttribute(QStringLiteral("account"), e.cloudAccount);
            w.writeAttribute(QStringLiteral("display"), e.cloudDisplayText);
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    QString error;
    if (!QOR::FileSystemHelper::writeFile(m_store, bytes, &error)) {
        rs_logWarning(error);
        return false;
    }
    return true;
}

namespace {
// One switch for both lists. It stops add() only; update() and the removals still work.
bool g_blocked = false;
}

void rsLastProjectList::blockEntryCreation(bool on) { g_blocked = on; }

bool rsLastProjectList::add(const QString& path, unsigned long mode)
{
    if (path.isEmpty() || g_blocked)
        return false;
    const QString p = normalised(path);
    Entry e;
    e.path = p;
    e.mode = mode;
    e.lastUsed = QDateTime::currentDateTime();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].hash() == e.hash()) {
            // The old entry is removed and a new one built, so the pin has to be carried over or
            // reopening a file would unpin it.
            e.pinned = m_entries[i].pinned;
            m_entries.removeAt(i);
            break;
        }
    m_entries.prepend(e);
    trim();
    return store();
}

// Over the limit the oldest unpinned entries go first.
void rsLastProjectList::trim()
{
    // Walks from the back and passes over pinned entries: with 21 entries and the last one pinned,
    // index 20 stays, index 19 goes and the loop ends at 20. If all are pinned, the list stays
    // over the limit.
    for (int i = m_entries.size() - 1; i >= 0 && m_entries.size() > MaxEntries; --i)
        if (!m_entries[i].pinned)
            m_entries.removeAt(i);
}

bool rsLastProjectList::update(const Entry& entry)
{
    if (entry.path.isEmpty())
        return false;
    Entry e = entry;
    e.path = normalised(entry.path);
    for (Entry& old : m_entries)
        if (old.hash() == e.hash()) {
            // The position is kept even when lastUsed is newer, and the pin comes from the given
            // entry, unlike in add().
            old = e;
            return store();
        }
    m_entries.prepend(e);
    trim();
    return store();
}

bool rsLastProjectList::removeHash(const QString& hash)
{
    // Returns right after the first match, since removing shifts the later indexes. An unknown
    // hash gives false without writing.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].hash().compare(hash, Qt::CaseInsensitive) == 0) {
            m_entries.removeAt(i);
            return store();
        }
    return false;
}

bool rsLastProjectList::remove(const QString& path)
{
    const QString h = pathHash(path);
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].hash() == h) {
            m_entries.removeAt(i);
            return store();
        }
    return false;
}

QList<rsLastProjectList::Entry> rsLastProjectList::entries() const { return m_entries; }

QString rsLastProjectList::path(int index) const
{
    // path(1) is m_entries[0]; 0 or an index beyond the size gives an empty string.
    return index >= 1 && index <= m_entries.size() ? m_entries[index - 1].path : QString();
}
