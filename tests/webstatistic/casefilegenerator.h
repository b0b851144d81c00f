/*
 * CaseBuilder collects one case as a JSON object through chained setters, CaseFolder writes such
 * cases into a temporary directory, and randomCase fills a builder from the caller's random
 * generator. The setters share the sections of one root object, so each reads a section, changes
 * it and puts it back. They can be called in any order, but array entries such as children and
 * wage cards keep the order in which they were added.
 */
#pragma once

// Builds synthetic case-statistics files for the report's tests and benchmark.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <random>

namespace wstest {

// One case file, section by section; unset keys are left out of the file.
class CaseBuilder
{
public:
    // QJsonObject returns values as copies, so the section is taken out, changed and inserted
    // again; without the last insert the change would be lost. A missing section starts out empty,
    // and setting a key twice keeps the later value.
    CaseBuilder &set(const char *section, const char *key, const QJsonValue &value)
    {
        QJsonObject s = m_root.value(QLatin1String(section)).toObject();
        s.insert(QLatin1String(key), value);
        m_root.insert(QLatin1String(section), s);
        return *this;
    }
    CaseBuilder &familienstand(int code, const QString &anrede = QStringLiteral("Herr"), bool gleich = false)
    {
        set("Grunddaten", "Familienstand", code);
        set("Grunddaten", "AnredeStpfl", anrede);
        if (gleich)
            set("Grunddaten", "GleichGeschlechtlicheEhe", true);
        return *this;
    }
    CaseBuilder &alter(int stpfl, int partner = -1)
    {
        set("Grunddaten", "AlterStpfl", stpfl);
        // -1 stands for no partner and leaves the key out; an age of 0 would be written.
        if (partner >= 0)
            set("Grunddaten", "AlterPartner", partner);
        return *this;
    }
    CaseBuilder &kind(int alter, const QString &artStpfl = QString(), const QString &artPartner = QString(),
                      bool behinderung = false)
    {
        QJsonObject k{{"Alter", alter}, {"Behinderung", behinderung}};
        if (!artStpfl.isEmpty())
            k.insert("KindartStpfl", artStpfl);
        if (!artPartner.isEmpty())
            k.insert("KindartPartner", artPartner);
        return append("Grunddaten", "Kinder", k);
    }
    // Dates and wage are stored as the texts given. Nothing checks that von lies before bis or
    // that cards do not overlap, so a test can build such cases too.
    CaseBuilder &karte(bool partner, const QString &von, const QString &bis, const QString &brutto, int klasse = 1,
                       int berufsgruppe = 0)
    {
        const QJsonObject k{{"Berufsgruppe", berufsgruppe}, {"Vezaveklasse", klasse},
                            {"Bruttoarbeitslohn", brutto}, {"Von", von}, {"Bis", bis}};
        return append("LohnvezaveKarten", partner ? "LohnvezaveKartenPartner" : "LohnvezaveKartenStpfl", k);
    }
    // A card over the whole tax year.
    CaseBuilder &jahreskarte(bool partner, const QString &brutto, int klasse = 1)
    {
        return karte(partner, QStringLiteral("01.01.2020"), QStringLiteral("31.12.2020"), brutto, klasse);
    }
    CaseBuilder &veranlagung(const QString &v) { return set("VezaveWerte", "Veranlagung", v); }
    CaseBuilder &erstattung(const QString &money) { return set("VezaveWerte", "NachzahlungErstattung", money); }
    CaseBuilder &einkunft(bool partner, const char *key, const QString &money)
    {
        const char *obj = partner ? "EinkuenfteEhepartner" : "EinkuenfteVezavepflichtiger";
        // Two levels are copied out here, so both must go back, the inner object first. Starting
        // from the existing section keeps what veranlagung() and erstattung() have stored in it.
        QJsonObject v = m_root.value("VezaveWerte").toObject();
        QJsonObject e = v.value(QLatin1String(obj)).toObject();
        e.insert(QLatin1String(key), money);
        v.insert(QLatin1String(obj), e);
        m_root.insert("VezaveWerte", v);
        return *this;
    }
    CaseBuilder &lohn(bool partner, const QString &money)
    {
        return einkunft(partner, "NichtselbstaendigeArbeit", money);
    }
    CaseBuilder &abgabe(const char *flag = nullptr)
    {
        set("AbgabeWerte", "Abgegeben", true);
        if (flag)
            set("AbgabeWerte", flag, true);
        return *this;
    }
    CaseBuilder &bescheid(const QString &wertStpfl, const QString &wertEhe = QString())
    {
        set("BescheidWerte", "BescheidAbgerufen", true);
        set("BescheidWerte", "BescheidWertVezavepflichtiger", wertStpfl);
        if (!wertEhe.isEmpty())
            set("BescheidWerte", "BescheidWertEhepartner", wertEhe);
        return *this;
    }
    CaseBuilder &muster() { return set("FallInfo", "Musterfall", true); }

    QJsonObject json() const { return m_root; }
    // QJsonObject keeps its keys sorted, so the order in which different keys were set does not
    // affect the bytes.
    QByteArray bytes() const { return QJsonDocument(m_root).toJson(QJsonDocument::Indented); }

private:
    // The counterpart of set() for arrays: a missing array starts out empty, and equal entries are
    // all kept.
    CaseBuilder &append(const char *section, const char *key, const QJsonObject &item)
    {
        QJsonObject s = m_root.value(QLatin1String(section)).toObject();
        QJsonArray a = s.value(QLatin1String(key)).toArray();
        a.append(item);
        s.insert(QLatin1String(key), a);
        m_root.insert(QLatin1String(section), s);
        return *this;
    }

    QJsonObject m_root;
};

// A temporary folder of case files.
class CaseFolder
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The counter is raised before it is used, so the first file is fall00001.json. The leading
    // zeros make sorting by name match the order of creation.
    QString add(const CaseBuilder &c) { return addRaw(QStringLiteral("fall%1.json").arg(++m_count, 5, 10, QLatin1Char('0')), c.bytes()); }
    // Does not advance the counter, and an existing file of the same name is overwritten. The
    // returned path does not tell whether the file could be opened.
    QString addRaw(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }

private:
    // Deletes the directory when the CaseFolder is destroyed, so the returned paths are usable
    // only during its lifetime.
    QTemporaryDir m_dir;
    int m_count = 0;
};

// A plausible random case of about 3 KB, the same for the same seed.
inline CaseBuilder randomCase(std::mt19937 &rng)
{
    // Both limits are included. Every call takes from the shared generator, so adding, removing or
    // moving a pick() changes all values drawn after it, in this case and in the following ones.
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto money = [&](int lo, int hi) {
        const int cents = pick(lo * 100, hi * 100);
        // The sign is written separately from the amount: -50 cents become "-0,50 €", whereas the
        // whole euros alone would be 0 and lose the minus.
        const int mag = qAbs(cents);
        return QStringLiteral("%1%2,%3 €").arg(cents < 0 ? "-" : "").arg(mag / 100).arg(mag % 100, 2, 10, QLatin1Char('0'));
    };
    CaseBuilder c;
    const int fs = pick(0, 9);
    // Only the codes 1 and 5 give a case with two persons; the partner's age, child relation,
    // cards and income below all depend on this.
    const bool zwei = fs == 1 || fs == 5;
    c.familienstand(fs, pick(0, 1) ? QStringLiteral("Herr") : QStringLiteral("Frau"), fs == 1 && pick(0, 9) == 0);
    c.alter(pick(18, 90), zwei ? pick(18, 90) : -1);
    c.set("FallInfo", "AnzahlFallGeoeffnet", pick(0, 20));
    c.set("FallInfo", "Passwortschutz", pick(0, 4) == 0);
    c.set("FallInfo", "AusDatenuebernahme", pick(0, 3) == 0);
    if (pick(0, 19) == 0)
        c.muster();
    const int kinder = pick(0, 3);
    for (int i = 0; i < kinder; ++i)
        c.kind(pick(0, 25), QStringLiteral("leibliches Kind"), zwei ? QStringLiteral("leibliches Kind") : QString(),
               pick(0, 20) == 0);
    const char *veranlagung[] = {"ZUSAMMENVERANLAGUNG", "EINZELVERANLAGUNG", ""};
    c.veranlagung(QString::fromLatin1(zwei ? veranlagung[pick(0, 1)] : veranlagung[2]));
    c.set("VezaveWerte", "BundeslandVezavepflichtiger", pick(0, 17));
    c.set("VezaveWerte", "KirchenvezavepflichtVezavepflichtiger", pick(0, 1) == 1);
    c.set("VezaveWerte", "KirchenvezaveVezavepflichtiger", money(0, 900));
    c.erstattung(money(-3000, 4000));
    for (int p = 0; p < (zwei ? 2 : 1); ++p) {
        const bool partner = p == 1;
        const int karten = pick(0, 2);
        for (int i = 0; i < karten; ++i) {
            // One card covers the whole year. Two cards split it at 1 July, with a wage limit of
            // 45000 each instead of 90000.
            if (karten == 1)
                c.jahreskarte(partner, money(5000, 90000), pick(1, 6));
            else
                c.karte(partner, i == 0 ? QStringLiteral("01.01.2020") : QStringLiteral("01.07.2020"),
                        i == 0 ? QStringLiteral("30.06.2020") : QStringLiteral("31.12.2020"), money(2000, 45000),
                        pick(1, 6), pick(0, 17));
        }
        // Drawn independently of the cards, so the wage here need not equal their sum.
        c.lohn(partner, money(0, 80000));
        if (pick(0, 5) == 0)
            c.einkunft(partner, "Kapitalvermoegen", money(0, 2000));
        if (pick(0, 8) == 0)
            c.einkunft(partner, "Gewerbebetrieb", money(-5000, 60000));
        c.einkunft(partner, "NichtselbstaendigeArbeitBruttoarbeitslohn", money(0, 90000));
    }
    if (pick(0, 2) > 0)
        c.abgabe(pick(0, 1) ? "AbgegebenElsterBeide" : "AbgegebenElsterVezavepflichtiger");
    // Independent of the draw for abgabe(), so a case can have an assessment without having been
    // submitted.
    if (pick(0, 3) == 0)
        c.bescheid(money(-4000, 3000), zwei ? money(-500, 500) : QString());
    // Filled data paths make up the bulk of a real file.
    QJsonArray pfade;
    // The numbers may repeat, so the list can contain the same path twice. The draws 7, 2 and 13
    // give the element Aa0007_{2} and the field aa1_Feld13.
    for (int i = 0; i < 40; ++i)
        pfade.append(QStringLiteral("Aa_[M]\\Aa%1_{%2}\\aa1_Feld%3").arg(pick(1, 99), 4, 10, QLatin1Char('0')).arg(pick(1, 3)).arg(pick(1, 50)));
    c.set("DialogWerte", "GefuellteDatenpfade", pfade);
    return c;
}

} // namespace wstest
