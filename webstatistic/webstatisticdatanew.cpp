/*
 * Gathers statistics over one subset of cases and renders them as HTML for a page template. Each
 * accepted case feeds six section collectors, and their output later replaces placeholders whose
 * names carry the subset, so the keys of different subsets don't collide. Cases must be added
 * before the template is filled.
 */
#include "webstatistic/webstatisticdatanew.h"

#include "webstatistic/webstatisticutil.h"

WebStatisticDataNew::WebStatisticDataNew(Subset subset) : m_subset(subset) {}

QString WebStatisticDataNew::contentPrefix() const
{
    switch (m_subset) {
    case Abgegeben: return QStringLiteral("contentabgegeben");
    case Bescheid: return QStringLiteral("contentbescheid");
    case Alle: break;
    }
    return QStringLiteral("contentalle");
}

void WebStatisticDataNew::addCase(const WebStatisticCase &c)
{
    if (!c.isValid())
        return;
    if (m_subset == Abgegeben && !c.abgabeWerte().Abgegeben)
        return;
    if (m_subset == Bescheid && !c.bescheidWerte().BescheidAbgerufen)
        return;
    // Holds for Alle too. Every rejection comes before the first collector is touched, so all six
    // sections are fed the same cases.
    if (c.fallInfo().Musterfall)
        return;
    const bool mitBescheid = m_subset == Bescheid;
    m_fallinfo.addCase(c.fallInfo(), c.vezaveWerte());
    m_grunddaten.addCase(c.grunddaten(), c.vezaveWerte());
    m_lstb.addCase(c.lohnvezaveKarten(), c.grunddaten());
    m_vezave.addCase(c.lohnvezaveKarten(), c.grunddaten(), c.vezaveWerte(), c.bescheidWerte(), mitBescheid);
    m_einkuenfte.addCase(c.grunddaten(), c.vezaveWerte(), c.bescheidWerte(), mitBescheid);
    m_abgabe.addCase(c.abgabeWerte(), c.vezaveWerte());
}

QHash<QString, QString> WebStatisticDataNew::sections()
{
    const QString prefix = QLatin1Char('%') + contentPrefix();
    // Name lstb in subset Abgegeben becomes %contentabgegebenlstb%, which the template must spell
    // exactly so.
    auto key = [&prefix](const char *name) { return prefix + QLatin1String(name) + QLatin1Char('%'); };
    QHash<QString, QString> result;
    result.insert(key("fallinfo"), m_fallinfo.toHtml());
    result.insert(key("grunddaten"), m_grunddaten.toHtml());
    result.insert(key("lstb"), m_lstb.toHtml());
    result.insert(key("vezave"), m_vezave.toHtml());
    result.insert(key("einkuenfte"), m_einkuenfte.toHtml());
    result.insert(key("abgabe"), m_abgabe.toHtml());
    return result;
}

QString WebStatisticDataNew::fillTemplate(const QString &text)
{
    return WebStatisticUtil::fillPlaceholders(text, sections());
}

// Draws on the m_vezave collector alone and bypasses the placeholders.
QString WebStatisticDataNew::inlText() { return m_vezave.toInlineText(); }
