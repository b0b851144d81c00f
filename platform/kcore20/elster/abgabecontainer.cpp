#include <algorithm>
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/data/tabliste.h"
#include "kcore20/data/vezave.h"

namespace {
const QString recordsThisYear = QStringLiteral("Abg0001_");
const QString recordsLastYear = QStringLiteral("Abg0002_");

DatenBase* prt(const ProjektIndex& index, bool create)
{
    Vezave* v = GetVezavePtrGlobal(index);
    return v ? v->GetDB(QStringLiteral("Prt_[M]"), !create, create, true) : nullptr;
}
} // namespace

qorAbgabeDaten::qorAbgabeDaten(Vorgangstyp vorgang, QorServices::BesitzerType besitzer, const zDateTime& zeitpunkt)
    : m_vorgang(vorgang), m_besitzer(besitzer), m_zeitpunkt(zeitpunkt)
{
}

QString qorAbgabeDaten::getZeitpunktText() const
{
    return m_zeitpunkt.isBad() ? QString() : m_zeitpunkt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

bool qorAbgabeDaten::hasFile(int dokumenttyp, int index) const
{
    if (m_documentIds.contains(qMakePair(dokumenttyp, index)))
        return true;
    return index == 0 && dokumenttyp > 0 && dokumenttyp < 32 && (m_dokumente & (1u << dokumenttyp));
}

void qorAbgabeDaten::addDocument(int dokumenttyp, int index, const QString& containerUuid)
{
    m_documentIds.insert(qMakePair(dokumenttyp, index), containerUuid);
    addFile(dokumenttyp);
}

QString qorAbgabeDaten::getDocumentContainerUUID(int dokumenttyp, int index) const
{
    return m_documentIds.value(qMakePair(dokumenttyp, index));
}

void qorAbgabeDaten::storeInto(DatenBase* e) const
{
    QStringList ids;
    for (auto it = m_documentIds.cbegin(); it != m_documentIds.cend(); ++it)
        ids << QStringLiteral("%1:%2:%3").arg(it.key().first).arg(it.key().second).arg(it.value());
    e->setValue(QStringLiteral("abg_DokumentIds"), DatenTyp(ids.join(QLatin1Char(';'))));
    e->setValue(QStringLiteral("abg_Vorgang"), DatenTyp(int(m_vorgang)));
    e->setValue(QStringLiteral("abg_Besitzer"), DatenTyp(int(m_besitzer)));
    e->setValue(QStringLiteral("abg_Zeitpunkt"), DatenTyp(m_zeitpunkt.toQDateTime().toString(Qt::ISODate)));
    e->setValue(QStringLiteral("abg_Dokumente"), DatenTyp(int(m_dokumente)));
    e->setValue(QStringLiteral("abg_BescheidRueck"), DatenTyp::fromBool(m_bescheidRueck));
    e->setValue(QStringLiteral("abg_Medium"), DatenTyp(m_medium));
    e->setValue(QStringLiteral("abg_Ticket"), DatenTyp(m_ticket));
    e->setValue(QStringLiteral("abg_Status"), DatenTyp(m_status));
    for (auto it = m_text.cbegin(); it != m_text.cend(); ++it)
        e->setValue(QStringLiteral("abg_") + it.key(), DatenTyp(it.value()));
}

qorAbgabeDaten qorAbgabeDaten::fromElement(const DatenBase* e)
{
    qorAbgabeDaten d;
    const int vorgang = e->getValue(QStringLiteral("abg_Vorgang")).toInt();
    if (vorgang < ElsterAbgabe || vorgang > BelegnachreichungKXA)
        return d;   // not a record
    d.m_element = e;
    d.m_vorgang = Vorgangstyp(vorgang);
    const int owner = e->getValue(QStringLiteral("abg_Besitzer")).toInt();
    d.m_besitzer = owner >= 1 && owner <= 3 ? QorServices::BesitzerType(owner) : QorServices::BesitzerStpfl;
    d.m_zeitpunkt = zDateTime::fromString(e->getValue(QStringLiteral("abg_Zeitpunkt")).getText());
    d.m_dokumente = unsigned(e->getValue(QStringLiteral("abg_Dokumente")).toInt());
    d.m_bescheidRueck = e->getValue(QStringLiteral("abg_BescheidRueck")).toBool();
    d.m_medium = e->getValue(QStringLiteral("abg_Medium")).toInt();
    d.m_ticket = e->getValue(QStringLiteral("abg_Ticket")).getText();
    d.m_status = e->getValue(QStringLiteral("abg_Status")).toInt();
    for (const char* key : {"Beschreibung", "Vezavenummer", "Person", "Fall", "Derivat", "Version"}) {
        const QString value = e->getValue(QStringLiteral("abg_") + QLatin1String(key)).getText();
        if (!value.isEmpty())
            d.m_text.insert(QLatin1String(key), value);
    }
    for (const QString& entry : e->getValue(QStringLiteral("abg_DokumentIds")).getText().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        bool okType = false, okIndex = false;
        if (parts.size() == 3 && !parts[2].isEmpty()) {
            const int type = parts[0].toInt(&okType), index = parts[1].toInt(&okIndex);
            if (okType && okIndex)
                d.m_documentIds.insert(qMakePair(type, index), parts[2]);
        }
    }
    return d;
}

AbgabeContainer::AbgabeContainer(const ProjektIndex& index) : m_index(index) {}

QList<qorAbgabeDaten> AbgabeContainer::records(const QString& name) const
{
    QList<qorAbgabeDaten> list;
    if (DatenBase* p = prt(m_index, false))
        for (DatenBase* row : p->childrenNamed(name)) {
            const qorAbgabeDaten d = qorAbgabeDaten::fromElement(row);
            if (!d.isEmpty())
                list << d;
        }
    return list;
}

const Varlist* qorAbgabeDaten::getVarlist() const { return m_element ? &m_element->vars() : nullptr; }

QString qorAbgabeDaten::VorgangtoString(Vorgangstyp vorgang)
{
    switch (vorgang) {
    case Keiner: return QStringLiteral("Kein Vorgang");
    case ElsterAbgabe: return QStringLiteral("ELSTER-Abgabe");
    case Ausdruck: return QStringLiteral("Ausdruck");
    case Bescheidabruf: return QStringLiteral("Bescheidabruf");
    case Datenabruf: return QStringLiteral("Datenabruf");
    case ElsterStapel: return QStringLiteral("ELSTER-Stapelabgabe");
    case Einspruch: return QStringLiteral("Einspruch");
    case EinspruchElster: return QStringLiteral("Einspruch über ELSTER");
    case ElsterAbgabeKXA: return QStringLiteral("KXA-Abgabe");
    case BescheidabrufKXA: return QStringLiteral("Bescheidabruf über KXA");
    case EinspruchKXA: return QStringLiteral("Einspruch über KXA");
    case Belegnachreichung: return QStringLiteral("Belegnachreichung");
    case BelegnachreichungElster: return QStringLiteral("Belegnachreichung über ELSTER");
    case BelegnachreichungKXA: return QStringLiteral("Belegnachreichung über KXA");
    }
    return QString::number(int(vorgang));
}

namespace {
QList<qorAbgabeDaten> sortedByTime(QList<qorAbgabeDaten> list, Qt::SortOrder order)
{
    std::stable_sort(list.begin(), list.end(), [order](const qorAbgabeDaten& a, const qorAbgabeDaten& b) {
        return order == Qt::DescendingOrder ? b.getZeitpunkt().toQDateTime() < a.getZeitpunkt().toQDateTime()
                                            : a.getZeitpunkt().toQDateTime() < b.getZeitpunkt().toQDateTime();
    });
    return list;
}
} // namespace

QList<qorAbgabeDaten> AbgabeContainer::getSortedAbgabeList(Qt::SortOrder order) const
{
    return sortedByTime(getAbgabeList(), order);
}

QList<qorAbgabeDaten> AbgabeContainer::getSortedAbgabeListVorjahr(Qt::SortOrder order) const
{
    return sortedByTime(getAbgabeListVorjahr(), order);
}

QList<qorAbgabeDaten> AbgabeContainer::getAbgabeList() const { return records(recordsThisYear); }
QList<qorAbgabeDaten> AbgabeContainer::getAbgabeListVorjahr() const { return records(recordsLastYear); }

qorAbgabeDaten AbgabeContainer::getLastAbgabe(qorAbgabeDaten::Vorgangstyp type, QorServices::BesitzerType owner) const
{
    return getLastAbgabe(QList<qorAbgabeDaten::Vorgangstyp>{type}, owner);
}

qorAbgabeDaten AbgabeContainer::getLastAbgabe(const QList<qorAbgabeDaten::Vorgangstyp>& types,
                                              QorServices::BesitzerType owner) const
{
    return newest(types, owner, true);
}

qorAbgabeDaten AbgabeContainer::getLastAbgabe(const QList<qorAbgabeDaten::Vorgangstyp>& types) const
{
    return newest(types, QorServices::BesitzerKeiner, false);
}

qorAbgabeDaten AbgabeContainer::newest(const QList<qorAbgabeDaten::Vorgangstyp>& types,
                                       QorServices::BesitzerType owner, bool byOwner) const
{
    qorAbgabeDaten last;
    for (const qorAbgabeDaten& d : getAbgabeList())
        if ((!byOwner || d.getBesitzer() == owner) && types.contains(d.getVorgang())
            && (last.isEmpty() || !(d.getZeitpunkt().toQDateTime() < last.getZeitpunkt().toQDateTime())))
            last = d;
    return last;
}

QList<qorAbgabeDaten> AbgabeContainer::getSortedAbgabeList(qorAbgabeDaten::Vorgangstyp type, QorServices::BesitzerType owner,
                                                           bool descending) const
{
    QList<qorAbgabeDaten> out;
    for (const qorAbgabeDaten& d : getAbgabeList())
        if (d.getVorgang() == type && d.getBesitzer() == owner)
            out << d;
    std::stable_sort(out.begin(), out.end(), [descending](const qorAbgabeDaten& a, const qorAbgabeDaten& b) {
        return descending ? b.getZeitpunkt().toQDateTime() < a.getZeitpunkt().toQDateTime()
                          : a.getZeitpunkt().toQDateTime() < b.getZeitpunkt().toQDateTime();
    });
    return out;
}

void AbgabeContainer::add(const QString& name, const qorAbgabeDaten& record)
{
    if (record.isEmpty())
        return;
    if (DatenBase* p = prt(m_index, true))
        record.storeInto(TabListe(p, name).append());
}

void AbgabeContainer::addAbgabe(const qorAbgabeDaten& record) { add(recordsThisYear, record); }

void AbgabeContainer::update(const qorAbgabeDaten& record)
{
    if (record.isEmpty())
        return;
    if (DatenBase* p = prt(m_index, true)) {
        TabListe rows(p, recordsThisYear);
        for (DatenBase* row : rows.rows())
            if (qorAbgabeDaten::fromElement(row).isSameRecord(record)) {
                record.storeInto(row);
                return;
            }
    }
    addAbgabe(record);
}
void AbgabeContainer::setAbgabeList(const QList<qorAbgabeDaten>& list)
{
    DatenBase* p = prt(m_index, !list.isEmpty());
    if (!p)
        return;
    for (DatenBase* row : p->childrenNamed(recordsThisYear))
        row->release();
    for (const qorAbgabeDaten& record : list)
        add(recordsThisYear, record);
    p->SetSichernNoetig();
}

void AbgabeContainer::addAbgabeVorjahr(const qorAbgabeDaten& record) { add(recordsLastYear, record); }
