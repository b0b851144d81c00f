#include "taxcategorydata.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/variable.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"

namespace QOR {

TaxCategoryData::TaxCategoryData(QObject* parent) : TVezave_Owner(parent)
{
    takeTaxCopy(false);
    m_map = buildTaxCategoryMap(selectTaxComputation());
}

TaxCategoryData::~TaxCategoryData() { deleteTaxCategoryMap(m_map); }

void TaxCategoryData::releaseTVezave() { m_copy.reset(); }

void TaxCategoryData::takeTaxCopy(bool force)
{
    m_copy.reset();
    ZeigeVezave* holder = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    if (!holder)
        return;
    if (force)
        holder->setBerechnungNoetig(true);
    TVezave* current = holder->VezaveBerechnungAusFall(true);
    if (!current)
        return;
    m_copy.reset(new TVezave);
    m_copy->SetCopyMitMannFrauPtr(true);
    *m_copy = *current;
    m_copy->SetCopyMitMannFrauPtr(false);
}

TVezave* TaxCategoryData::selectTaxComputation() const
{
    if (!m_copy)
        return nullptr;
    const PersonenList* pl = PN(ProjektIndex::activeIndex());
    if (!pl || pl->isStpflVeranlagung_Abgabe(1))
        return m_copy.get();
    if (pl->isStpflVeranlagung_Abgabe(2))
        return m_copy->getZusammenveranlagung();
    if (pl->isStpflVeranlagung_Abgabe(4))
        return m_copy->getEinzelveranlagung(m_owner == QorServices::BesitzerStpfl ? 0 : 1);
    return m_copy.get();
}

void TaxCategoryData::setCategory(const QString& key, QorServices::BesitzerType owner)
{
    m_key = key;
    m_owner = owner;
    takeTaxCopy(true);
    refreshTaxCategories(m_map, selectTaxComputation(), TaxLookupMode::Fill);
    m_current = m_map ? m_map->value(key) : nullptr;
    emit textChanged(m_current);
    emit categoryChanged(m_current);
    if (!m_current)
        return;
    if (!m_current->hasDeltaVariable()) {
        emit hint(QStringLiteral("Änderungen sind in dieser Steuerkategorie nicht möglich."));
        return;
    }
    emit setVisible(true);
    emit setEnabled(true);
    const VezaveSchieberKategorie& c = *m_current;
    const double b = c.baseAmount, r = c.range, t = c.threshold2;
    const QString ohne = QStringLiteral("\nEine Änderung hätte keine Auswirkungen.");
    if (c.changeWithoutEffect()) {
        emit hint(QStringLiteral("Eine Änderung in dieser Steuerkategorie hätte keine Auswirkungen."));
    } else if (c.flags.isFlag(1 | 4)) {
        if (t > r || r == 0)
            emit hint(QStringLiteral("Schwellwert ist Null oder liegt über dem aktuellen Betrag.") + ohne);
    } else if (c.flags.isFlag(2 | 4)) {
        if (t > b)
            emit hint(QStringLiteral("Aktueller Betrag liegt unter dem Schwellwert.") + ohne);
    } else if (c.flags.isFlag(1 | 2)) {
        if (b > t)
            emit hint(QStringLiteral("Aktueller Betrag liegt über dem Schwellwert.") + ohne);
    } else if (c.flags.isFlag(2)) {
        if (b >= t)
            emit hint(QStringLiteral("Aktueller Betrag liegt über dem Schwellwert.") + ohne);
    }
}

void TaxCategoryData::valueChanged(double value)
{
    if (!m_current || !m_map)
        return;
    m_current->change = value;
    m_current->newAmount = m_current->baseAmount + value;
    recalculateTaxCategory();
    emit textChanged(m_current);
}

void TaxCategoryData::recalculateTaxCategory()
{
    TVezave* st = selectTaxComputation();
    if (!m_copy || !st)
        return;
    st->grunddaten().setDeltamodus(true);
    if (m_current) {
        if (Variable* v = st->getVar(m_current->deltaPath, QString(), false)) {
            const bool negate = m_current->flags.isFlag(4) && !m_current->isAnyFlag(1 | 2);
            v->setValue(DatenTyp(negate ? -m_current->change : m_current->change));
            st->Vezaveberechnung();
            refreshTaxCategories(m_map, st, TaxLookupMode::Update);
        }
    }
    st->grunddaten().setDeltamodus(false);
}

} // namespace QOR
