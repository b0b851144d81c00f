/*
 * Fills a tax case with test data and offers short helpers for expanding macro text and checking
 * logged assertions. CaseBuilder holds only a ProjektIndex; its setters write through root() into
 * the case behind that index and return the builder, so calls chain and two builders on one index
 * share the same data. expand() hands the text and an optional parseStruct to rs_replaceMacroText.
 * currentComputation() installs a computation in the case, and money() then fills its amounts.
 */
#pragma once
// Case builders of the macro tests.
#include "kcore20/data/datenbase.h"
#include "qorplatformapi512/rslog.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"

namespace repdeftest {
// A case's persons as the person list reads them.
struct CaseBuilder
{
    ProjektIndex pi;
    explicit CaseBuilder(const ProjektIndex& index) : pi(index) {}
    Vezave* root() const { return GetVezavePtrGlobal(pi); }
    CaseBuilder& set(const QString& path, const DatenTyp& v)
    {
        root()->setValueAt(path, v);
        return *this;
    }
    CaseBuilder& taxpayer(const QString& first, const QString& last, int sex, const zDate& born = zDate())
    {
        set("Aa_[M]\\Aa0001_\\aa1_Vorname", first).set("Aa_[M]\\Aa0001_\\aa1_Name", last);
        set("Aa_[M]\\Aa0001_\\aa1_Geschlecht", sex).set("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum", born);
        return *this;
    }
    // The spouse's surname goes to aa6_abweichenderFName. Leaving out born still writes a default
    // zDate, so a second call replaces an earlier birth date.
    CaseBuilder& spouse(const QString& first, const QString& last, int sex, const zDate& born = zDate())
    {
        set("Aa_[M]\\Aa0006_\\aa6_Vorname", first).set("Aa_[M]\\Aa0006_\\aa6_abweichenderFName", last);
        set("Aa_[M]\\Aa0006_\\aa6_Geschlecht", sex).set("Aa_[M]\\Aa0006_\\aa6_Geburtsdatum", born);
        return *this;
    }
    CaseBuilder& status(int code, bool sameSex = false)
    {
        set("Aa_[M]\\Aa0001_\\aa1_Familienstand", code);
        return set("Aa_[M]\\Aa0001_\\aa1_GleichGeschlechtlicheEhe", DatenTyp::fromBool(sameSex));
    }
    CaseBuilder& child(int n, const QString& first, const QString& last)
    {
        // n goes into the brackets: child(1, ...) writes to Ki_[M]\Ki0001_[1]\ki1_Vorname.
        const QString p = QStringLiteral("Ki_[M]\\Ki0001_[%1]\\").arg(n);
        return set(p + "ki1_Vorname", first).set(p + "ki1_Nachname", last);
    }
    DatenBase* element(const QString& path) const { return root()->GetDB(path); }
};

inline QString expand(const QString& text, parseStruct* ps = nullptr) { return rs_replaceMacroText(text, ps); }

// The assertions logged so far: none when expected is empty, else one holding expected.
inline bool assertsAsExpected(const QString& expected)
{
    const QString all = QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Assert).join(QLatin1Char('\n'));
    return expected.isEmpty() ? all.isEmpty() : all.contains(expected);
}

// A computation of the program's tax year made the current one of the case (the case owns it).
inline TVezave* currentComputation(const ProjektIndex& pi)
{
    auto* st = new TVezave(QOR::global::GetGlobal()->getVezavejahr_4(0));
    pi.getVezaveberechnungPtr()->setVezave(st);
    return st;
}

inline TVezave* money(TVezave* st, const QString& name, double euros)
{
    st->set(name, DatenTyp(EuroType::fromDouble(euros)));
    return st;
}

} // namespace repdeftest
