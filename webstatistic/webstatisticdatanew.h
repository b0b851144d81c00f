#pragma once

#include "webstatistic/abgabeaggregat.h"
#include "webstatistic/einkuenfteaggregat.h"
#include "webstatistic/fallinfoaggregat.h"
#include "webstatistic/grunddatenaggregat.h"
#include "webstatistic/lohnvezavekartenaggregat.h"
#include "webstatistic/vezaveaggregat.h"
#include "webstatistic/webstatisticcase.h"

#include <QHash>

// The aggregate of one case subset, owner of its six sections.
class WebStatisticDataNew
{
public:
    enum Subset { Alle = 0, Abgegeben = 1, Bescheid = 2 };

    explicit WebStatisticDataNew(Subset subset);
    WebStatisticDataNew(const WebStatisticDataNew &) = delete;
    WebStatisticDataNew &operator=(const WebStatisticDataNew &) = delete;

    void addCase(const WebStatisticCase &c);
    QString contentPrefix() const;
    // The six section texts under their placeholders ("%contentallefallinfo%" ...).
    QHash<QString, QString> sections();
    // The text with this subset's placeholders filled in one pass.
    QString fillTemplate(const QString &text);
    QString inlText();

private:
    Subset m_subset;
    FallInfoAggregat m_fallinfo;
    GrunddatenAggregat m_grunddaten;
    LohnvezaveKartenAggregat m_lstb;
    VezaveAggregat m_vezave;
    EinkuenfteAggregat m_einkuenfte;
    AbgabeAggregat m_abgabe;
};
