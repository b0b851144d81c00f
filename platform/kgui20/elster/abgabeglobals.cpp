#include "kgui20/elster/abgabeglobals.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"

namespace QOR {

namespace {
// The developers' deadline situation of the run ("Abgabefristen testen"): 0 off; 1-3 the deadline
// not yet passed, 4-6 passed, 7-9 passed with its grace period (§ 152 (2) AO); in each group the
// first has no compulsory filing, the second one, the third is the deadline of a farm whose
// business year differs from the calendar year (§ 149 (2) sentence 2 AO).
int testVariante()
{
    bool ok = false;
    const int v = rsOptionsGlobal::getInstance()
                      ->getOptionData(QStringLiteral("AbgabeGlobals::AbgabeTestVariante"), QStringLiteral("Private"))
                      .toInt(&ok);
    return ok && v >= 1 && v <= 9 ? v : 0;
}

// The last day of the grace period after which the surcharge for late filing is due: 14 months
// after the tax year, 19 months for such a farm (§ 152 (2) No. 1 AO); never before the deadline.
zDate karenzEnde(int year, const zDate& frist, bool lundf)
{
    const zDate ende = lundf ? zDate(year + 2, 7, 31) : zDate(year + 2, 3, 1).addDays(-1);
    return ende < frist ? frist : ende;
}
} // namespace

bool AbgabeGlobals::getAbgabefristVezavewerte(bool& pflicht, QStringList& gruende, bool& beraten, zDate& frist,
                                              bool& verlaengert)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!v)
        return false;
    const int year = global::GetGlobal()->getVezavejahr_4(0);
    const DatenBase* aa = v->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true);
    auto value = [aa](const char* field) { return aa ? aa->getValue(QLatin1String(field)) : DatenTyp(); };
    gruende.clear();
    const int klasse = value("aa1_Steuerklasse").toInt();
    const int status = value("aa1_Familienstand").toInt();
    if ((klasse == 3 || klasse == 5) && (status == 1 || status == 5))
        gruende << QStringLiteral("Steuerklassenkombination III/V");
    if (klasse == 6)
        gruende << QStringLiteral("Mehrere Arbeitsverhältnisse (Steuerklasse VI)");
    if (value("aa1_Lohnersatzleistungen").toDouble() > 410)
        gruende << QStringLiteral("Lohnersatzleistungen über 410 Euro");
    if (value("aa1_NebenEinkuenfte").toDouble() > 410)
        gruende << QStringLiteral("Einkünfte ohne Lohnsteuerabzug über 410 Euro");
    pflicht = !gruende.isEmpty();
    beraten = value("aa1_Beraten").toBool();
    verlaengert = beraten;
    frist = beraten ? zDate(year + 2, 3, 1).addDays(-1) : zDate(year + 1, 7, 31);
    switch (testVariante() % 3) {
    case 1:   // no compulsory filing
        pflicht = false;
        gruende.clear();
        break;
    case 2:   // a compulsory filing
        pflicht = true;
        if (gruende.isEmpty())
            gruende << QStringLiteral("Abgabepflicht (Testeinstellung der Abgabefristen)");
        break;
    case 0:
        if (testVariante())   // the farm's deadline: the seventh month after its business year 1 July to 30 June
            frist = zDate(year + 2, 2, 1).addDays(-1);
        break;
    }
    return true;
}

bool AbgabeGlobals::showAbgabefristText(AbgabefristTextLocation location)
{
    switch (location) {
    case VORBEREITEN:
    case ABGEBEN: {
        bool pflicht = false, beraten = false, verlaengert = false;
        QStringList gruende;
        zDate frist;
        return Project::isModiActive(ProgramMode::EST)
               && getAbgabefristVezavewerte(pflicht, gruende, beraten, frist, verlaengert) && pflicht;
    }
    case FESTSTELLUNG: return Project::isModiActive(ProgramMode::VEZAVE);
    case GEWERBEVEZAVE: return Project::isModiActive(ProgramMode::GST);
    case UMSATZVEZAVE: return Project::isModiActive(ProgramMode::UST);
    }
    return false;
}

bool AbgabeGlobals::getAbgabefristText(AbgabefristTextLocation location, QString& title, QString& text, bool withDeadline)
{
    title.clear();
    text.clear();
    if (!showAbgabefristText(location))
        return false;
    bool pflicht = false, beraten = false, verlaengert = false;
    QStringList gruende;
    zDate frist;
    getAbgabefristVezavewerte(pflicht, gruende, beraten, frist, verlaengert);
    title = pflicht ? QStringLiteral("Sie sind zur Abgabe verpflichtet") : QStringLiteral("Abgabefrist");
    text = location == ABGEBEN ? QStringLiteral("Bitte geben Sie die Erklärung rechtzeitig ab.")
                               : QStringLiteral("Für diese Erklärung gilt eine gesetzliche Abgabefrist.");
    if (withDeadline && frist.isValid())
        text += QStringLiteral(" Die Frist endet am %1%2.")
                    .arg(frist.toString(), verlaengert ? QStringLiteral(" (verlängerte Frist mit Beratung)") : QString());
    return true;
}

bool AbgabeGlobals::getPflichtveranlagungGruende(QString& text)
{
    text.clear();
    bool pflicht = false, beraten = false, verlaengert = false;
    QStringList gruende;
    zDate frist;
    if (!getAbgabefristVezavewerte(pflicht, gruende, beraten, frist, verlaengert) || !pflicht)
        return false;
    text = QStringLiteral("<ul>");
    for (const QString& g : gruende)
        text += QStringLiteral("<li>") + g.toHtmlEscaped() + QStringLiteral("</li>");
    text += QStringLiteral("</ul>");
    return true;
}

zDate AbgabeGlobals::getValidationDate()
{
    const int variante = testVariante();
    if (!variante)
        return zDate::today();
    // The deadline situation chosen for the run: a day before the deadline, a day after it, or a
    // day after its grace period.
    bool pflicht = false, beraten = false, verlaengert = false;
    QStringList gruende;
    zDate frist;
    const int year = global::GetGlobal()->getVezavejahr_4(0);
    if (!getAbgabefristVezavewerte(pflicht, gruende, beraten, frist, verlaengert))
        frist = zDate(year + 1, 7, 31);
    if (variante <= 3)
        return frist.addDays(-1);
    if (variante <= 6)
        return frist.addDays(1);
    return karenzEnde(year, frist, variante == 9).addDays(1);
}

} // namespace QOR
