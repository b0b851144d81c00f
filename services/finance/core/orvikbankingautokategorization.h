#pragma once
#include "kcore20/bookings/boxitem.h"
#include <QList>
#include <QVector>

// The categorisation run over bookings taken over into a case: one engine per call, loaded
// from "rules.bin" in the writable home, asked once per eligible booking.
class OrvikBankingAutokategorization
{
public:
    static const char* const RulesResource;   // ":/automatik/ZELM_AUTOKATEGORISIERUNG_RULES"

    // Every input item in input order; an eligible booking gets the proposed category when the
    // engine proposes one (an id above 0) and keeps its own otherwise.
    static QList<QOR::BoxItem> doAutokategorization(const QList<QOR::BoxItem>& items);
    // What loading the rules answered in the last run (0 success, -1, -2).
    static int lastLoadResult();
    // Path of the rule file.
    static QString rulesPath();

    // The accounts of the EÜR books proposed for bank bookings (":/automatik/EUR_KONTIERUNG_RULES",
    // whose ids are account numbers of the shipped chart): one entry per input, 0 where no rule
    // applies. One engine for the whole list.
    static const char* const EurRulesResource;
    struct EurUmsatz
    {
        QString name, zweck, iban;
        EuroType betrag;
    };
    static QVector<int> doEurKontierung(const QVector<EurUmsatz>& umsaetze);
    // Where the shipped rule set is read from (the resource unless set; "" restores it).
    static void setRulesSource(const QString& path);
    static QString rulesSource();
};

#include "qorplatformapi512/rsunittestbase.h"

// Self-test of the test mode: one sample booking must come back with a tax category.
class OrvikBankingAutokategorizationTest : public rsUnitTestBase, public IUnitTestExtension
{
public:
    OrvikBankingAutokategorizationTest();
    ~OrvikBankingAutokategorizationTest() override = default;
    void execute(int arg) override;
    void run() override;
};
