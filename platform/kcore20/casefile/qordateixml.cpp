/*
 * Shows the stored recent-files list as entry values and hands changes back to it. The two
 * registry objects hold no entries themselves, just the flag that picks this year's or last year's
 * rsLastProjectList, which is looked up again for each access. Reading goes from a copy of that
 * list through fromStore() to qorDateiXmlEntry; writing goes from addEntry() to a store entry and
 * into update(). An entry with an empty path is invalid and stands for "not found" or "not
 * usable".
 */
#include "kcore20/casefile/qordateixml.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include <QFileInfo>
#include <algorithm>

namespace {
QString cloudPath(int id, const QString& account)
{
    return QStringLiteral("cloud://%1/%2").arg(account).arg(id);
}

qorDateiXmlEntry fromStore(const rsLastProjectList::Entry& e)
{
    if (e.cloudFileId <= 0)
        return qorDateiXmlEntry(e.path, e.mode, e.lastUsed, e.pinned);
    // cloudEntry() takes no pin, so it is set afterwards. A stored cloud id without an account
    // comes back invalid, and getEntries() leaves it out.
    qorDateiXmlEntry c = qorDateiXmlEntry::cloudEntry(e.cloudFileId, e.cloudAccount, e.cloudDisplayText, e.mode, e.lastUsed);
    c.setPinned(e.pinned);
    return c;
}
} // namespace

qorDateiXmlEntry::qorDateiXmlEntry(const QString& filePath, PROGRAM_MODE mode, const QDateTime& lastModified, bool pinned)
    : m_path(filePath)
    , m_mode(mode)
    , m_lastModified(lastModified)
    , m_pinned(pinned)
{
}

qorDateiXmlEntry qorDateiXmlEntry::cloudEntry(int cloudFileId, const QString& accountName, const QString& displayText,
                                              PROGRAM_MODE mode, const QDateTime& lastModified)
{
    qorDateiXmlEntry e;
    if (cloudFileId <= 0 || accountName.isEmpty())
        return e;
    e.m_path = cloudPath(cloudFileId, accountName);
    e.m_mode = mode;
    e.m_lastModified = lastModified;
    e.m_cloudFileId = cloudFileId;
    e.m_cloudAccount = accountName;
    e.m_cloudDisplay = displayText;
    return e;
}

QString qorDateiXmlEntry::displayName() const
{
    // Only the last suffix goes: "a.b.tl20" is shown as "a.b".
    return m_cloudFileId > 0 ? m_cloudDisplay : QFileInfo(m_path).completeBaseName();
}

QString qorDateiXmlEntry::getFilePathHash() const { return isValid() ? qorDateiXml::pathHash(m_path) : QString(); }

bool qorDateiXmlEntry::operator==(const qorDateiXmlEntry& o) const
{
    return m_path == o.m_path && m_mode == o.m_mode && m_lastModified == o.m_lastModified && m_pinned == o.m_pinned
           && m_cloudFileId == o.m_cloudFileId && m_cloudAccount == o.m_cloudAccount && m_cloudDisplay == o.m_cloudDisplay;
}

qorDateiXml* qorDateiXml::instance()
{
    static qorDateiXml registry;
    return &registry;
}

qorDateiXml* qorDateiXml::instanceLastYear()
{
    static qorDateiXml registry;
    registry.m_lastYear = true;
    return &registry;
}

rsLastProjectList* qorDateiXml::list() const
{
    return m_lastYear ? rsLastProjectList::instanceLastYear() : rsLastProjectList::instance();
}

QString qorDateiXml::pathHash(const QString& filePath) { return rsLastProjectList::pathHash(filePath); }

int qorDateiXml::lastError() const { return list()->lastError(); }
QString qorDateiXml::damageNote() const { return list()->damageNote(); }

QList<qorDateiXmlEntry> qorDateiXml::getEntries(PROGRAM_MODE mode, bool onlyExisting, int sortOrder) const
{
    QList<qorDateiXmlEntry> out;
    for (const rsLastProjectList::Entry& e : list()->entries()) {
        // Modes are tested as bits: a request for 0x5 takes an entry of mode 0x4 and leaves out
        // one of 0x80. An entry of mode 0 appears only when mode is 0.
        if (mode != 0 && (e.mode & mode) == 0)
            continue;
        if (onlyExisting && e.cloudFileId <= 0 && !QFileInfo::exists(e.path))
            continue;
        const qorDateiXmlEntry entry = fromStore(e);
        if (entry.isValid())
            out << entry;
    }
    // Stable sorting keeps the list's order between equal dates or names; another sortOrder value
    // leaves that order as it is.
    if (sortOrder == ByLastModified)
        std::stable_sort(out.begin(), out.end(), [](const qorDateiXmlEntry& a, const qorDateiXmlEntry& b) {
            return a.getLastModified() > b.getLastModified();
        });
    else if (sortOrder == ByName)
        std::stable_sort(out.begin(), out.end(), [](const qorDateiXmlEntry& a, const qorDateiXmlEntry& b) {
            return a.displayName().compare(b.displayName(), Qt::CaseInsensitive) < 0;
        });
    return out;
}

qorDateiXmlEntry qorDateiXml::entryByHash(const QString& hash) const
{
    for (const rsLastProjectList::Entry& e : list()->entries())
        if (e.hash().compare(hash, Qt::CaseInsensitive) == 0)
            return fromStore(e);
    return qorDateiXmlEntry();
}

bool qorDateiXml::addEntry(const qorDateiXmlEntry& entry)
{
    if (!entry.isValid())
        return false;
    rsLastProjectList::Entry e;
    e.path = entry.m_path;
    e.mode = entry.m_mode;
    // An entry without a valid time counts as used now.
    e.lastUsed = entry.m_lastModified.isValid() ? entry.m_lastModified : QDateTime::currentDateTime();
    e.pinned = entry.m_pinned;
    e.cloudFileId = entry.m_cloudFileId;
    e.cloudAccount = entry.m_cloudAccount;
    e.cloudDisplayText = entry.m_cloudDisplay;
    // update() replaces a stored entry of the same hash as a whole, so the pin given here wins
    // over the stored one.
    return list()->update(e);
}

bool qorDateiXml::removeEntry(const QString& hash) { return list()->removeHash(hash); }

cloudFile qorDateiXmlEntry::toCloudFile() const
{
    cloudFile file;
    file.id = QString::number(getCloudFileId());
    file.name = cloudFileDisplayText();
    file.year = 2019;
    file.accountName = cloudAccountName();
    const PROGRAM_MODE mode = getProgrammMode();
    // The mode is compared as a whole, so a value other than exactly GST or UST becomes EST.
    file.kind = mode == ProgramMode::GST ? QStringLiteral("GST") : mode == ProgramMode::UST ? QStringLiteral("UST") : QStringLiteral("EST");
    return file;
}
