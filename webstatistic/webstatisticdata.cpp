/*
 * Adds up flat case files into counters, amount blocks and maps, then turns these into
 * percentages, averages and sorted lists. readCaseStatisticJson reads one file into a
 * WebStatisticFlatCase, and addCase spreads that record over the members of WebStatisticData. Once
 * the cases are in, evaluateDialogStatistics runs evaluateCounts, buildLists, walkNavigation and
 * buildVerlauf in this order, because the later steps use the lists and titles left by the earlier
 * ones. The navigation and the progress display are optional pointers and are tested before each
 * use.
 */
#include "webstatistic/webstatisticdata.h"

#include "webstatistic/jsonread.h"
#include "webstatistic/navipath.h"
#include "webstatistic/webstatisticutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using webstat::EuroType;
using namespace webstat::json;

namespace {

// Both texts are compared exactly and case-sensitively. Any other Veranlagung, an empty one
// included, is counted as a Grundveranlagung.
const QString kZusammen = QStringLiteral("ZUSAMMENVERANLAGUNG");
const QString kEinzel = QStringLiteral("EINZELVERANLAGUNG");

// Money texts of the flat files default to a zero amount, never to an empty one.
EuroType moneyOrZero(const QJsonObject &o, const char *key)
{
    const EuroType e = readMoney(o, key);
    return e.isEmpty() ? EuroType::null : e;
}

// Divides as double, so 3 of 8 gives 37.5 and not 0. A divisor of 0 would give infinity or NaN
// instead of an error, so the callers must rule it out beforehand.
double share(qint64 count, int divisor) { return double(count) / double(divisor) * 100.0; }

// QMap creates a missing key with 0, so the first case of a key brings it to 1 without a separate
// insert.
void increment(QMap<int, int> &map, int key) { ++map[key]; }

void countValue(QMap<QString, int> &map, const QString &value)
{
    // An empty text means that the case has no value here. Counting it would add a nameless row to
    // the table of values.
    if (!value.isEmpty())
        ++map[value];
}

// Highest count first; equal counts by path, then name, so the page does not depend on
// the order of a hash.
void sortByCount(std::vector<WebStatisticEntry> &list)
{
    // Each branch compares strictly, as std::sort demands; a <= or >= would break the ordering and
    // make the behaviour undefined. Data paths are unique map keys, so the path settles their
    // ties. The dialog lists have no path and fall through to the name.
    std::sort(list.begin(), list.end(), [](const WebStatisticEntry &a, const WebStatisticEntry &b) {
        if (a.anzahl != b.anzahl)
            return a.anzahl > b.anzahl;
        if (a.pfad != b.pfad)
            return a.pfad < b.pfad;
        return a.name < b.name;
    });
}

// Fills name and count only. The titles are added later by walkNavigation, which finds the entries
// by name.
std::vector<WebStatisticEntry> entriesOf(const QHash<QString, int> &counts)
{
    std::vector<WebStatisticEntry> list;
    list.reserve(size_t(counts.size()));
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        WebStatisticEntry e;
        e.name = it.key();
        e.anzahl = it.value();
        list.push_back(e);
    }
    sortByCount(list);
    return list;
}

QString lastPartName(const QString &path)
{
    const webstat::NaviPath np(path);
    // Takes the name the same way as readCaseStatisticJson does for elementAnzahl. The count is
    // tested first because a path without parts would ask for index -1.
    return np.count() > 0 ? np.partName(np.count() - 1) : QString();
}

bool conditionFits(const QString &condition)
{
    // No condition means no restriction. Otherwise this is a plain substring search, so either
    // word may stand anywhere in a longer expression.
    return condition.isEmpty() || condition.contains(QLatin1String("TELLUMAR_VOLL"))
           || condition.contains(QLatin1String("TELLUMAR_AN"));
}

// Index of the first entry per name.
QHash<QString, int> firstByName(const std::vector<WebStatisticEntry> &list)
{
    QHash<QString, int> index;
    index.reserve(int(list.size()));
    // Runs backwards because insert overwrites an existing key, which leaves the lowest index
    // standing. For the names A, B, A the inserts are A=2, B=1, A=0, and A ends at 0.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        index.insert(list[size_t(i)].name, i);
    return index;
}

// A name and a path compared part by part, as one hash key.
QString nameAndPathKey(const QString &name, const QString &path)
{
    // The line break separates the two halves, so that name "ab" with path "c" cannot give the
    // same key as name "a" with path "bc". Both sides of a lookup must build their key here, or
    // different spellings of one path would not meet.
    return name + QLatin1Char('\n') + webstat::NaviPath(path).canonical();
}

} // namespace

WebStatisticFlatCase readCaseStatisticJson(const QString &path)
{
    WebStatisticFlatCase c;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return c;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return c;
    // Set only after the file was opened and parsed, because an empty dateipfad is how a failure
    // is reported to addCase.
    c.dateipfad = path;
    // Valid JSON with another top level, such as an array, is read as an empty object: the case
    // then counts with its defaults.
    const QJsonObject o = doc.isObject() ? doc.object() : QJsonObject();

    c.Passwortschutz = readBool(o, "Passwortschutz");
    c.AnzahlFallGeoeffnet = readInt(o, "AnzahlFallGeoeffnet", 0);
    c.AusDatenuebernahme = readBool(o, "AusDatenuebernahme");
    c.Veranlagung = readText(o, "Veranlagung");
    c.BundeslandVezavepflichtiger = readInt(o, "BundeslandVezavepflichtiger", 17);
    c.BundeslandEhepartner = readInt(o, "BundeslandEhepartner", 17);
    c.Abgegeben = readBool(o, "Abgegeben");
    c.AbgegebenKXABeide = readBool(o, "AbgegebenKXABeide");
    c.AbgegebenKXAEhepartner = readBool(o, "AbgegebenKXAEhepartner");
    c.AbgegebenKXAVezavepflichtiger = readBool(o, "AbgegebenKXAVezavepflichtiger");
    c.AbgegebenElsterBeide = readBool(o, "AbgegebenElsterBeide");
    c.AbgegebenElsterEhepartner = readBool(o, "AbgegebenElsterEhepartner");
    c.AbgegebenElsterVezavepflichtiger = readBool(o, "AbgegebenElsterVezavepflichtiger");
    c.AbgegebenFormularBeide = readBool(o, "AbgegebenFormularBeide");
    c.AbgegebenFormularEhepartner = readBool(o, "AbgegebenFormularEhepartner");
    c.AbgegebenFormularVezavepflichtiger = readBool(o, "AbgegebenFormularVezavepflichtiger");
    c.AnzahlAStEhepartner = readInt(o, "AnzahlAStEhepartner", 0);
    c.AnzahlAStKind = readInt(o, "AnzahlAStKind", 0);
    c.AnzahlAStVezavepflichtiger = readInt(o, "AnzahlAStVezavepflichtiger", 0);
    c.AnzahlVaStEhepartner = readInt(o, "AnzahlVaStEhepartner", 0);
    c.AnzahlVaStKind = readInt(o, "AnzahlVaStKind", 0);
    c.AnzahlVaStVezavepflichtiger = readInt(o, "AnzahlVaStVezavepflichtiger", 0);
    c.AnzahlBuchungen = readInt(o, "AnzahlBuchungen", 0);
    c.AnzahlBuchungenVerwendet = readInt(o, "AnzahlBuchungenVerwendet", 0);
    c.AnzahlDokumente = readInt(o, "AnzahlDokumente", 0);
    c.AnzahlDokumenteVerwendet = readInt(o, "AnzahlDokumenteVerwendet", 0);
    c.BescheidAbgerufen = readBool(o, "BescheidAbgerufen");
    c.AnzahlBescheideEhepartner = readInt(o, "AnzahlBescheideEhepartner", 0);
    c.AnzahlBescheideVezavepflichtiger = readInt(o, "AnzahlBescheideVezavepflichtiger", 0);
    // These four values stay text because addCase counts how often each text occurs and never
    // calculates with them.
    c.BescheidWert0680000853Vezavepflichtiger = readText(o, "BescheidWert0680000853Vezavepflichtiger");
    c.BescheidWert0680000853Ehepartner = readText(o, "BescheidWert0680000853Ehepartner");
    c.BescheidWert0680000854Vezavepflichtiger = readText(o, "BescheidWert0680000854Vezavepflichtiger");
    c.BescheidWert0680000854Ehepartner = readText(o, "BescheidWert0680000854Ehepartner");
    c.BescheidWertVezavepflichtiger = moneyOrZero(o, "BescheidWertVezavepflichtiger");
    c.BescheidWertEhepartner = moneyOrZero(o, "BescheidWertEhepartner");
    c.NachzahlungErstattung = moneyOrZero(o, "NachzahlungErstattung");
    c.NachzahlungErstattungVezavepflichtiger = moneyOrZero(o, "NachzahlungErstattungVezavepflichtiger");
    c.NachzahlungErstattungEhepartner = moneyOrZero(o, "NachzahlungErstattungEhepartner");
    c.KirchenvezavepflichtVezavepflichtiger = readBool(o, "KirchenvezavepflichtVezavepflichtiger");
    c.KirchenvezaveVezavepflichtiger = moneyOrZero(o, "KirchenvezaveVezavepflichtiger");
    c.KirchenvezavepflichtEhepartner = readBool(o, "KirchenvezavepflichtEhepartner");
    c.KirchenvezaveEhepartner = moneyOrZero(o, "KirchenvezaveEhepartner");

    // The notice amounts count a back payment as positive: the balance is their negation,
    // less church tax, which the notice of state 1 leaves out.
    const bool zweiPersonen = c.Veranlagung == kZusammen || c.Veranlagung == kEinzel;
    // Notice amounts of 300 and -100 add up to 200 and give a balance of -200, a back payment in
    // the sign convention of WebStatisticAmountBlock::add. In a Grundveranlagung the partner's
    // amount is ignored, even if the file contains one.
    if (zweiPersonen)
        c.bescheidSaldo = (c.BescheidWertVezavepflichtiger + c.BescheidWertEhepartner) * -1.0;
    else
        c.bescheidSaldo = c.BescheidWertVezavepflichtiger * -1.0;
    // The amount is added with its own sign: -18 turns a balance of -200 into -218.
    if (c.KirchenvezavepflichtVezavepflichtiger && c.BundeslandVezavepflichtiger == 1)
        c.bescheidSaldo += c.KirchenvezaveVezavepflichtiger;
    // The partner's own flag and state decide here, not the taxpayer's, so for a couple living in
    // two states only one of the two amounts may be added.
    if (zweiPersonen && c.KirchenvezavepflichtEhepartner && c.BundeslandEhepartner == 1)
        c.bescheidSaldo += c.KirchenvezaveEhepartner;

    const QJsonArray pfade = readArray(o, "GefuellteDatenpfade");
    // Remembers the normalised paths already taken, so a path repeated in the file enters
    // normiertePfade once. elementAnzahl is raised before this test and does count the repeats.
    QSet<QString> gesehen;
    for (const QJsonValue &v : pfade) {
        // An entry that is not a string becomes an empty text and so matches none of the prefixes
        // below.
        const QString raw = v.isString() ? v.toString() : QString();
        // The prefixes are tested on the raw text, before normalisePath can change it. With |= a
        // single matching path sets the flag, and later paths cannot clear it.
        c.hatNichtselbstaendig |= raw.startsWith(QLatin1String("Ea_"));
        c.hatSelbstaendig |= raw.startsWith(QLatin1String("Fb_"));
        c.hatGewerbe |= raw.startsWith(QLatin1String("Ge_"));
        c.hatLandForst |= raw.startsWith(QLatin1String("Lf_"));
        c.hatKapital |= raw.startsWith(QLatin1String("Kv_"));
        c.hatRenten |= raw.startsWith(QLatin1String("Re_"));
        c.hatImmobilien |= raw.startsWith(QLatin1String("Vv_"));
        c.hatSonstige |= raw.startsWith(QLatin1String("So_"));
        const QString norm = normalisePath(raw);
        const webstat::NaviPath np(norm);
        if (np.count() > 0)
            ++c.elementAnzahl[np.partName(np.count() - 1)];
        if (!gesehen.contains(norm)) {
            gesehen.insert(norm);
            c.normiertePfade.append(norm);
        }
    }
    return c;
}

// The sign picks the side, and zero counts as a refund. Adding 120, 0 and -30 to a fresh block
// gives two refunds with sum 120, highest 120 and lowest 0, and one back payment of 30.
// summeGesamt keeps the signs and ends at 90.
void WebStatisticAmountBlock::add(const EuroType &a)
{
    if (a >= EuroType::null) {
        if (a > hoechsteErstattung)
            hoechsteErstattung = a;
        // The minimum needs a flag for its first value. Refunds are never below zero, so a minimum
        // that started at zero would stay there whatever was added.
        if (ersteErstattung) {
            niedrigsteErstattung = a;
            ersteErstattung = false;
        } else if (a < niedrigsteErstattung) {
            niedrigsteErstattung = a;
        }
        summeErstattung += a;
        ++anzahlErstattung;
        // The limit is inclusive: exactly 50 counts as well. The back payments use the same rule.
        if (a >= EuroType(50))
            ++anzahlErstattungUeber50;
    } else {
        // Back payments are stored as positive amounts, so their highest, lowest, sum and average
        // all read as sizes. Only summeGesamt shows them as negative.
        const EuroType b = a * -1.0;
        if (b > hoechsteNachzahlung)
            hoechsteNachzahlung = b;
        if (ersteNachzahlung) {
            niedrigsteNachzahlung = b;
            ersteNachzahlung = false;
        } else if (b < niedrigsteNachzahlung) {
            niedrigsteNachzahlung = b;
        }
        summeNachzahlung += b;
        ++anzahlNachzahlung;
        if (b >= EuroType(50))
            ++anzahlNachzahlungUeber50;
    }
    summeGesamt += a;
}

// d is the number of cases behind the block. The percentages and the overall average divide by d,
// while the average refund and the average back payment divide by their own counts. For 120, 0 and
// -30 with d = 3 the average refund is 60, the refund share about 66.7 percent and the overall
// average 30.
void WebStatisticAmountBlock::evaluate(int d)
{
    // With no cases in the group the results keep their previous values instead of becoming NaN.
    if (d <= 0)
        return;
    if (anzahlErstattung > 0)
        durchschnittErstattung = summeErstattung / double(anzahlErstattung);
    prozentErstattung = share(anzahlErstattung, d);
    prozentErstattungUeber50 = share(anzahlErstattungUeber50, d);
    if (anzahlNachzahlung > 0)
        durchschnittNachzahlung = summeNachzahlung / double(anzahlNachzahlung);
    prozentNachzahlung = share(anzahlNachzahlung, d);
    prozentNachzahlungUeber50 = share(anzahlNachzahlungUeber50, d);
    durchschnittGesamt = summeGesamt / double(d);
}

bool WebStatisticData::addCase(const QString &path)
{
    const WebStatisticFlatCase c = readCaseStatisticJson(path);
    // Returning before the counting keeps an unreadable file out of every total, so the
    // percentages refer to the cases that were really read.
    if (c.dateipfad.isEmpty())
        return false;
    addCase(c);
    return true;
}

// Changes raw counters, sums and maps only. Percentages, averages and lists do not follow until
// evaluateDialogStatistics runs, so a case added after that needs a new evaluation.
void WebStatisticData::addCase(const WebStatisticFlatCase &c)
{
    ++anzahlFaelle;
    summeFallGeoeffnet += c.AnzahlFallGeoeffnet;
    if (c.AusDatenuebernahme)
        ++anzahlAusDatenuebernahme;
    if (c.Passwortschutz)
        ++anzahlPasswortschutz;

    // Exactly one of the three branches is taken, so the three assessment counters add up to
    // anzahlFaelle. The partner's state is counted only in the two branches for couples.
    const bool zusammen = c.Veranlagung == kZusammen;
    const bool einzel = c.Veranlagung == kEinzel;
    if (zusammen) {
        ++anzahlZusammenveranlagung;
        increment(bundeslandZusammenVezavepflichtiger, c.BundeslandVezavepflichtiger);
        increment(bundeslandZusammenEhepartner, c.BundeslandEhepartner);
    } else if (einzel) {
        ++anzahlEinzelveranlagung;
        increment(bundeslandEinzelVezavepflichtiger, c.BundeslandVezavepflichtiger);
        increment(bundeslandEinzelEhepartner, c.BundeslandEhepartner);
    } else {
        ++anzahlGrundveranlagung;
        increment(bundeslandGrundveranlagung, c.BundeslandVezavepflichtiger);
    }

    // Each bool adds 0 or 1. A case may have several kinds of income, so the shares worked out
    // from these counters can exceed 100 percent together.
    anzahlNichtselbstaendig += c.hatNichtselbstaendig;
    anzahlSelbstaendig += c.hatSelbstaendig;
    anzahlGewerbe += c.hatGewerbe;
    anzahlLandForst += c.hatLandForst;
    anzahlKapital += c.hatKapital;
    anzahlRenten += c.hatRenten;
    anzahlImmobilien += c.hatImmobilien;
    anzahlSonstige += c.hatSonstige;

    // One amount can go into up to three blocks. The conditions must stay the same as those of
    // anzahlAbgegeben and anzahlBescheidAbgerufen further down, because evaluateCounts uses these
    // counters as the divisors of the blocks.
    alleFaelle.add(c.NachzahlungErstattung);
    if (c.Abgegeben)
        abgegebeneFaelle.add(c.NachzahlungErstattung);
    if (c.BescheidAbgerufen) {
        // Both blocks receive the same set of cases, one with the calculated amount and one with
        // the balance of the notice, which keeps their figures comparable.
        bescheidFaelle.add(c.NachzahlungErstattung);
        bescheidWerte.add(c.bescheidSaldo);
    }

    // The number of used bookings is looked at only if the case has bookings at all, so its
    // average later refers to the same cases as the average of all bookings. Documents work alike.
    if (c.AnzahlBuchungen > 0) {
        ++anzahlMitBuchungen;
        if (c.AnzahlBuchungenVerwendet > 0)
            ++anzahlMitVerwendetenBuchungen;
        summeBuchungen += c.AnzahlBuchungen;
        summeBuchungenVerwendet += c.AnzahlBuchungenVerwendet;
    }
    if (c.AnzahlDokumente > 0) {
        ++anzahlMitDokumenten;
        if (c.AnzahlDokumenteVerwendet > 0)
            ++anzahlMitVerwendetenDokumenten;
        summeDokumente += c.AnzahlDokumente;
        summeDokumenteVerwendet += c.AnzahlDokumenteVerwendet;
    }

    if (c.Abgegeben) {
        ++anzahlAbgegeben;
        struct Kanal
        {
            bool beide, stpfl, partner;
            // These are references to the counters of WebStatisticData. Raising them through a
            // const Kanal is allowed, since const covers the struct and not what its references
            // point to.
            int &anzahl, &anzahlBeide, &anzahlStpfl, &anzahlPartner;
        };
        // The initialisers are matched by position: the flags for both, taxpayer and partner, then
        // the total and the counters in that same order. Two swapped entries would still compile
        // and count in the wrong row.
        const Kanal kanaele[] = {
            {c.AbgegebenKXABeide, c.AbgegebenKXAVezavepflichtiger, c.AbgegebenKXAEhepartner, anzahlAbgabeKXA,
             anzahlAbgabeKXABeide, anzahlAbgabeKXAVezavepflichtiger, anzahlAbgabeKXAEhepartner},
            {c.AbgegebenElsterBeide, c.AbgegebenElsterVezavepflichtiger, c.AbgegebenElsterEhepartner,
             anzahlAbgabeElster, anzahlAbgabeElsterBeide, anzahlAbgabeElsterVezavepflichtiger,
             anzahlAbgabeElsterEhepartner},
            {c.AbgegebenFormularBeide, c.AbgegebenFormularVezavepflichtiger, c.AbgegebenFormularEhepartner,
             anzahlAbgabeFormular, anzahlAbgabeFormularBeide, anzahlAbgabeFormularVezavepflichtiger,
             anzahlAbgabeFormularEhepartner},
        };
        for (const Kanal &k : kanaele) {
            // A channel counts a case once, however many of its flags are set. One case can still
            // appear under several channels.
            if (!(k.beide || k.stpfl || k.partner))
                continue;
            ++k.anzahl;
            k.anzahlBeide += k.beide;
            k.anzahlStpfl += k.stpfl;
            k.anzahlPartner += k.partner;
        }
    }

    if (c.BescheidAbgerufen) {
        ++anzahlBescheidAbgerufen;
        countValue(werte0680000853Vezavepflichtiger, c.BescheidWert0680000853Vezavepflichtiger);
        countValue(werte0680000854Vezavepflichtiger, c.BescheidWert0680000854Vezavepflichtiger);
        // A joint assessment adds only the taxpayer's number of notices, to a sum of its own. The
        // partner's number and texts are used for an Einzelveranlagung alone.
        if (zusammen) {
            summeBescheideZusammen += c.AnzahlBescheideVezavepflichtiger;
        } else if (einzel) {
            summeBescheideVezavepflichtiger += c.AnzahlBescheideVezavepflichtiger;
            summeBescheideEhepartner += c.AnzahlBescheideEhepartner;
            countValue(werte0680000853Ehepartner, c.BescheidWert0680000853Ehepartner);
            countValue(werte0680000854Ehepartner, c.BescheidWert0680000854Ehepartner);
        } else {
            summeBescheideVezavepflichtiger += c.AnzahlBescheideVezavepflichtiger;
        }
    }

    // Counts cases, not retrieved items: 3 items for the taxpayer and 1 for a child raise
    // anzahlVaSt, the taxpayer's counter and the child's counter by 1 each. The block for ASt
    // below follows the same scheme.
    if (c.AnzahlVaStVezavepflichtiger >= 1 || c.AnzahlVaStEhepartner >= 1 || c.AnzahlVaStKind >= 1) {
        ++anzahlVaSt;
        anzahlVaStVezavepflichtiger += c.AnzahlVaStVezavepflichtiger > 0;
        anzahlVaStEhepartner += c.AnzahlVaStEhepartner > 0;
        anzahlVaStKind += c.AnzahlVaStKind > 0;
    }
    if (c.AnzahlAStVezavepflichtiger >= 1 || c.AnzahlAStEhepartner >= 1 || c.AnzahlAStKind >= 1) {
        ++anzahlASt;
        anzahlAStVezavepflichtiger += c.AnzahlAStVezavepflichtiger > 0;
        anzahlAStEhepartner += c.AnzahlAStEhepartner > 0;
        anzahlAStKind += c.AnzahlAStKind > 0;
    }

    // Takes a copy, because replace changes the text and the case is const. Paths with [F] and [B]
    // share one entry under [M], and a case that holds both variants adds 2 to it.
    for (QString p : c.normiertePfade) {
        p.replace(QLatin1String("[F]"), QLatin1String("[M]"));
        p.replace(QLatin1String("[B]"), QLatin1String("[M]"));
        ++datenpfade[p];
    }
    // Keeps two measures per element. If one case has it 4 times and another once, dialogvorkommen
    // shows 5 and dialogFaelle 2.
    for (auto it = c.elementAnzahl.constBegin(); it != c.elementAnzahl.constEnd(); ++it) {
        summeDialogvorkommen += it.value();
        dialogvorkommen[it.key()] += it.value();
        ++dialogFaelle[it.key()];
    }
}

void WebStatisticData::progressStart(const QString &text, int steps)
{
    // Without a progress object this and the two methods below do nothing, so an evaluation also
    // runs without a display.
    if (m_progress)
        m_progress->start(text, 1, steps, true, true);
}

void WebStatisticData::progressStep()
{
    if (m_progress)
        m_progress->step(1);
}

void WebStatisticData::progressClose()
{
    if (m_progress)
        m_progress->close();
}

// Needs at least one case, because n is a divisor throughout; evaluateDialogStatistics makes sure
// of that. It reports 8 progress steps, which are part of the total announced there.
void WebStatisticData::evaluateCounts()
{
    const int n = anzahlFaelle;
    durchschnittFallGeoeffnet = double(summeFallGeoeffnet) / double(n);
    prozentAusDatenuebernahme = share(anzahlAusDatenuebernahme, n);
    prozentPasswortschutz = share(anzahlPasswortschutz, n);
    prozentGrundveranlagung = share(anzahlGrundveranlagung, n);
    prozentZusammenveranlagung = share(anzahlZusammenveranlagung, n);
    prozentEinzelveranlagung = share(anzahlEinzelveranlagung, n);
    prozentNichtselbstaendig = share(anzahlNichtselbstaendig, n);
    prozentSelbstaendig = share(anzahlSelbstaendig, n);
    prozentGewerbe = share(anzahlGewerbe, n);
    prozentLandForst = share(anzahlLandForst, n);
    prozentKapital = share(anzahlKapital, n);
    prozentRenten = share(anzahlRenten, n);
    prozentImmobilien = share(anzahlImmobilien, n);
    prozentSonstige = share(anzahlSonstige, n);
    progressStep();

    alleFaelle.evaluate(n);
    progressStep();
    // The divisor is the number of submitted cases and not n: these shares describe the submitted
    // cases among themselves.
    abgegebeneFaelle.evaluate(anzahlAbgegeben);
    progressStep();
    bescheidFaelle.evaluate(anzahlBescheidAbgerufen);
    progressStep();
    bescheidWerte.evaluate(anzahlBescheidAbgerufen);
    progressStep();

    prozentMitBuchungen = share(anzahlMitBuchungen, n);
    prozentMitVerwendetenBuchungen = share(anzahlMitVerwendetenBuchungen, n);
    // The averages cover only cases that have bookings: with 30 bookings in 2 of 10 cases the
    // average is 15, not 3. Without such cases they stay unchanged, which avoids dividing by zero.
    if (anzahlMitBuchungen > 0) {
        durchschnittBuchungen = double(summeBuchungen) / double(anzahlMitBuchungen);
        durchschnittBuchungenVerwendet = double(summeBuchungenVerwendet) / double(anzahlMitBuchungen);
    }
    progressStep();
    prozentMitDokumenten = share(anzahlMitDokumenten, n);
    prozentMitVerwendetenDokumenten = share(anzahlMitVerwendetenDokumenten, n);
    if (anzahlMitDokumenten > 0) {
        durchschnittDokumente = double(summeDokumente) / double(anzahlMitDokumenten);
        durchschnittDokumenteVerwendet = double(summeDokumenteVerwendet) / double(anzahlMitDokumenten);
    }
    progressStep();

    prozentAbgegeben = share(anzahlAbgegeben, n);
    if (anzahlAbgegeben > 0) {
        // The channel shares refer to all cases. With 10 cases, 4 submitted and 2 of them through
        // Elster, the Elster share is 20 percent and not 50.
        prozentAbgabeKXA = share(anzahlAbgabeKXA, n);
        prozentAbgabeElster = share(anzahlAbgabeElster, n);
        prozentAbgabeFormular = share(anzahlAbgabeFormular, n);
    }
    prozentBescheidAbgerufen = share(anzahlBescheidAbgerufen, n);
    prozentVaSt = share(anzahlVaSt, n);
    prozentASt = share(anzahlASt, n);
    progressStep();
}

void WebStatisticData::buildLists()
{
    // Sum and list start afresh, so that a second evaluation does not add the same paths to them
    // again.
    summeDatenpfade = 0;
    datenpfadListe.clear();
    datenpfadListe.reserve(size_t(datenpfade.size()));
    for (auto it = datenpfade.constBegin(); it != datenpfade.constEnd(); ++it) {
        summeDatenpfade += it.value();
        WebStatisticEntry e;
        e.pfad = it.key();
        // walkNavigation looks up data paths by name and path together, so the name has to be
        // filled in here.
        e.name = lastPartName(it.key());
        e.anzahl = it.value();
        datenpfadListe.push_back(e);
    }
    // The sorting must be finished before walkNavigation, which remembers positions in these
    // lists; a later sort would attach titles to the wrong entries.
    sortByCount(datenpfadListe);
    progressStep();
    dialogvorkommenListe = entriesOf(dialogvorkommen);
    progressStep();
    dialogFaelleListe = entriesOf(dialogFaelle);
    progressStep();
}

// Goes through the navigation nodes, gives the matching list entries their titles and collects the
// dialogs that no case has filled. Without a navigation the node list stays empty and the joined
// text is "[]", so the loop does nothing and only the filled dialogs count as possible ones.
void WebStatisticData::walkNavigation()
{
    QStringList nodes;
    progressStart(QStringLiteral("Navigation aufbereiten . . ."), 2);
    if (m_navigation)
        nodes = m_navigation->getDBPathList(QString(), false, true);
    progressStep();
    if (m_navigation)
        nodes += m_navigation->getDBPathList(QString(), true, true);
    progressStep();
    progressClose();

    QJsonParseError error;
    // Each node is a JSON text of its own; brackets and commas join them into one array for a
    // single parse. One malformed node therefore makes the whole parse fail, and no titles are
    // assigned.
    const QJsonDocument doc = QJsonDocument::fromJson(
        (QLatin1Char('[') + nodes.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonArray array = doc.array();

    // Opens the bracket that endTitles closes after the loop, around the expandTitle calls. The
    // early return above lies before it; a new return inside the bracket would have to call
    // endTitles too.
    if (m_navigation)
        m_navigation->beginTitles();
    progressStart(QStringLiteral("Dialogstatistik anhand der Navigation . . ."), array.size());

    // Lookups by name (and by name and path) instead of a search of the lists per node.
    const QHash<QString, int> vorkommenByName = firstByName(dialogvorkommenListe);
    const QHash<QString, int> faelleByName = firstByName(dialogFaelleListe);
    QHash<QString, int> pfadByKey;
    pfadByKey.reserve(int(datenpfadListe.size()));
    // Backwards for the same reason as in firstByName: among entries with equal keys the one with
    // the highest count wins.
    for (int i = int(datenpfadListe.size()) - 1; i >= 0; --i) {
        const WebStatisticEntry &e = datenpfadListe[size_t(i)];
        pfadByKey.insert(nameAndPathKey(e.name, e.pfad), i);
    }
    // Starts with the names already in nichtGefuellteDialoge, so that a repeated run does not
    // append them a second time.
    QSet<QString> nichtGefuellt;
    for (const WebStatisticEntry &e : nichtGefuellteDialoge)
        nichtGefuellt.insert(e.name);

    // Static, so both patterns are compiled once and not on each call. They reduce a pointer name
    // to its stem: "X_Ptr" and "X_[3]Ptr" both become "X_". The $ leaves a match in the middle of
    // a name alone.
    static const QRegularExpression ptrSuffix(QStringLiteral("_Ptr$"));
    static const QRegularExpression indexPtrSuffix(QStringLiteral("_\\[\\d+\\]Ptr$"));
    QSet<QString> behandelt;
    for (const QJsonValue &value : array) {
        const QJsonObject node = value.isObject() ? value.toObject() : QJsonObject();
        const QString typ = readText(node, "nodetype");
        // A node counts as a dialog only if its type fits and both its own condition and that of
        // its section allow it.
        const bool dialog = (typ == QLatin1String("NNT_NORMAL") || typ == QLatin1String("NNT_LISTBOXELEMENT"))
                            && conditionFits(readText(node, "moduscondition"))
                            && conditionFits(readText(node, "sectionModuscondition"));
        if (dialog) {
            QString name = readText(node, "dbname");
            QString pfad = readText(node, "dbpath");
            const QString titel = readText(node, "title");
            // Replaces the placeholder for a running index with a fixed first index, since a
            // literal "{$n}" would keep the node from matching a path that carries a concrete
            // index.
            pfad.replace(QLatin1String("{$n}"), QLatin1String("{1@1}"));
            name.replace(ptrSuffix, QStringLiteral("_"));
            name.replace(indexPtrSuffix, QStringLiteral("_"));

            // The first node with a name supplies the title for the lists kept by name. Later
            // nodes of that name skip this part but still reach the path lookup below, where each
            // path can have its own title.
            if (!behandelt.contains(name)) {
                const auto v = vorkommenByName.constFind(name);
                if (v != vorkommenByName.constEnd()) {
                    dialogvorkommenListe[size_t(v.value())].titel = titel;
                } else if (!nichtGefuellt.contains(name)) {
                    WebStatisticEntry e;
                    e.name = name;
                    e.titel = titel;
                    nichtGefuellteDialoge.push_back(e);
                    nichtGefuellt.insert(name);
                }
                const auto f = faelleByName.constFind(name);
                if (f != faelleByName.constEnd())
                    dialogFaelleListe[size_t(f.value())].titel = titel;
                behandelt.insert(name);
            }

            const auto p = pfadByKey.constFind(nameAndPathKey(name, pfad));
            if (p != pfadByKey.constEnd()) {
                WebStatisticEntry &e = datenpfadListe[size_t(p.value())];
                e.titel = titel;
                // Only a title containing a $ is passed to expandTitle, together with the path of
                // the entry; any other title is already final. The unexpanded form remains
                // available in titel.
                e.titelErsetzt = titel.contains(QLatin1Char('$')) && m_navigation
                                     ? m_navigation->expandTitle(e.pfad, titel)
                                     : titel;
                // The key is the path as spelled in datenpfadListe, not the one from the node,
                // because buildVerlauf looks up shortened paths from that same list.
                dialogTitel.insert(e.pfad, e.titelErsetzt);
            }
        }
        progressStep();
    }

    // Sorted by name, as these dialogs occur in no case and have no counts to rank them by.
    std::sort(nichtGefuellteDialoge.begin(), nichtGefuellteDialoge.end(),
              [](const WebStatisticEntry &a, const WebStatisticEntry &b) { return a.name < b.name; });
    // The two groups do not overlap: a name enters nichtGefuellteDialoge only if it is missing
    // from dialogvorkommenListe, and that list has the same names as dialogFaelleListe.
    anzahlMoeglicheDialoge = int(dialogFaelleListe.size() + nichtGefuellteDialoge.size());
    if (m_navigation)
        m_navigation->endTitles();
    progressClose();
}

// Builds the chain of titles that leads to each data path by walking up from the path itself. With
// titles b for A\B and c for A\B\C, the path A\B\C gets "b > c". The top part A is not looked up,
// because the loop ends once no backslash is left.
void WebStatisticData::buildVerlauf()
{
    progressStart(QStringLiteral("Dialogverlauf erstellen . . ."), int(datenpfadListe.size()));
    for (WebStatisticEntry &e : datenpfadListe) {
        QString chain;
        QString p = e.pfad;
        while (p.contains(QLatin1Char('\\'))) {
            const auto t = dialogTitel.constFind(p);
            // The first level without a title ends the chain, even if levels above it have one. If
            // the path itself has none, verlauf stays empty.
            if (t == dialogTitel.constEnd())
                break;
            chain = chain.isEmpty() ? t.value() : t.value() + QStringLiteral(" > ") + chain;
            // Cuts off the last part together with its backslash, so the path gets shorter on each
            // pass and the loop must end.
            p.truncate(p.lastIndexOf(QLatin1Char('\\')));
        }
        e.verlauf = chain;
        progressStep();
    }
    progressClose();
}

void WebStatisticData::evaluateDialogStatistics()
{
    // Without cases the divisions in evaluateCounts would give NaN, so nothing is evaluated and
    // the results keep their values.
    if (anzahlFaelle < 1)
        return;
    // The 11 steps are the 8 of evaluateCounts and the 3 of buildLists. Adding or removing a
    // progressStep in either one means changing this number.
    progressStart(QStringLiteral("Statistikauswertung . . ."), 11);
    evaluateCounts();
    buildLists();
    // Closed here because walkNavigation and buildVerlauf each start a progress of their own with
    // a different number of steps.
    progressClose();
    walkNavigation();
    // Has to come last: it reads dialogTitel, which walkNavigation fills.
    buildVerlauf();
}
