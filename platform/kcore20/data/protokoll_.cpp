/*
 * Keeps the ordered action entries of a case, writes them as JSON or tab-separated text and reads
 * the JSON back. Add puts entries at the end, while setLastDialog keeps its entry at the front and
 * renumbers the list from 1. New entries carry the current session number, which fromStorage sets
 * one above the highest it read. Loading replaces the list, so it has to come before entries are
 * added.
 */
#include "kcore20/data/protokoll_.h"
#include <QTextStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

bool ProtokollNode::operator==(const ProtokollNode& o) const
{
    return timestamp == o.timestamp && session == o.session && number == o.number && action == o.action
           && idWo == o.idWo && data == o.data && data2 == o.data2;
}

void Protokoll_::Add(int action, unsigned int data, const QString& text)
{
    ProtokollNode n;
    n.timestamp = zDateTime::currentDateTime();
    n.session = m_session;
    // The size is taken before the append, so the first entry gets number 1.
    n.number = m_entries.size() + 1;
    n.action = action;
    n.data = data;
    n.data2 = text;
    m_entries.append(n);
}

void Protokoll_::setLastDialog(const QString& dlgPath)
{
    if (dlgPath.isEmpty())
        return;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).action == DialogAction && m_entries.at(i).idWo == LastDialogWindow) {
            // The same dialog again leaves the entry as it is, including its old time and session.
            if (m_entries.at(i).data2 == dlgPath)
                return;
            m_entries.removeAt(i);
            break;
        }
    ProtokollNode n;
    n.timestamp = zDateTime::currentDateTime();
    n.session = m_session;
    n.action = DialogAction;
    n.idWo = LastDialogWindow;
    n.data2 = dlgPath;
    m_entries.prepend(n);
    // The prepend shifts the positions: entries numbered 1 to 3 become 2 to 4 behind a new first
    // entry, and Add then goes on with 5.
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i].number = i + 1;
}

bool Protokoll_::isThemefilterCalled(int year, ProtokollNode* last) const
{
    // The search runs from the end, so the newest match wins; last stays untouched if there is
    // none.
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it)
        if (it->action == ThemeFilterAction && it->data == static_cast<unsigned int>(year)) {
            if (last)
                *last = *it;
            return true;
        }
    return false;
}

QString Protokoll_::toStorage() const
{
    // The data word is written as a decimal string, which fromStorage reads with toUInt, so the
    // full unsigned range up to 4294967295 survives; toInt could not return its upper half.
    QJsonArray a;
    for (const ProtokollNode& n : m_entries)
        a.append(QJsonObject{{QStringLiteral("time"), n.timestamp.toQDateTime().toString(Qt::ISODateWithMs)},
                             {QStringLiteral("session"), n.session},
                             {QStringLiteral("number"), n.number},
                             {QStringLiteral("action"), n.action},
                             {QStringLiteral("idWo"), n.idWo},
                             {QStringLiteral("data"), QString::number(n.data)},
                             {QStringLiteral("data2"), n.data2}});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

bool Protokoll_::fromStorage(const QString& text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    // Entries collect in a local list, so a bad one halfway leaves m_entries and m_session as they
    // were.
    QList<ProtokollNode> read;
    int highest = 0;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        bool okData = false;
        ProtokollNode n;
        n.timestamp = zDateTime(QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs));
        // The default -1 marks a missing or non-integer value, which the check below rejects; 0 is
        // accepted.
        n.session = o.value(QStringLiteral("session")).toInt(-1);
        n.number = o.value(QStringLiteral("number")).toInt(-1);
        n.action = o.value(QStringLiteral("action")).toInt(-1);
        n.idWo = o.value(QStringLiteral("idWo")).toInt(-1);
        n.data = o.value(QStringLiteral("data")).toString().toUInt(&okData);
        n.data2 = o.value(QStringLiteral("data2")).toString();
        // data2 needs a type test of its own, because toString turns a wrong type into an empty
        // text, which is a valid value.
        if (!v.isObject() || !okData || n.timestamp.isBad() || n.session < 0 || n.number < 0 || n.action < 0 || n.idWo < 0
            || !o.value(QStringLiteral("data2")).isString())
            return false;
        highest = std::max(highest, n.session);
        read.append(n);
    }
    m_entries = read;
    // Sessions 1 and 3 in the text make the new session 4; an empty array makes it 1.
    m_session = highest + 1;
    return true;
}

QString ProtokollNode::ActionStr(int action)
{
    switch (action) {
    case Protokoll_::DialogAction: return QStringLiteral("Dialog");
    case Protokoll_::DueAction: return QStringLiteral("Datenuebernahme");
    case Protokoll_::ThemeFilterAction: return QStringLiteral("Themenfilter");
    default: return QStringLiteral("Aktion %1").arg(action);
    }
}

void Protokoll_::exportProto(QTextStream& out, const QString& kind) const
{
    QList<ProtokollNode> list = m_entries;
    // An empty protocol skips this, since last() needs an entry, and then nothing is written.
    if (kind.contains(QLatin1String("_last")) && !list.isEmpty())
        list = {list.last()};
    for (const ProtokollNode& n : list)
        out << n.number << '\t' << n.session << '\t' << n.timestamp.getString() << '\t' << ProtokollNode::ActionStr(n.action)
            << '\t' << n.idWo << '\t' << n.data << '\t' << n.data2 << '\n';
}
