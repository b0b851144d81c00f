#include "teilduwizzarddata.h"
#include "duwizzarddata.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/fallinfo.h"
#include "kcore20/globalinst.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/text/stringhelper.h"
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {
const rsAddDatenBaseBuildList regTeilDUWizzardData(QString::fromLatin1(TeilDUWizzardData::ClassName),
                                                   [] { return new TeilDUWizzardData; });
// The income-tax family of program modes.
constexpr unsigned long EstModule = 0x10035;
} // namespace

const char* const TeilDUWizzardData::ClassName = "TeilDUWizzardData";

TeilDUWizzardData::TeilDUWizzardData() : VezaveDatenBase(QString::fromLatin1(ClassName)) { Clear(0); }

TeilDUWizzardData::~TeilDUWizzardData() { vars().unbindAll(); }

DatenBase* TeilDUWizzardData::factory(DatenBase*, DatenBase** slot, int variante, int, bool connect)
{
    return DueVariables::makeElement<TeilDUWizzardData>(slot, variante, connect);
}

int TeilDUWizzardData::declareVariables()
{
    if (vars().size() > 0)
        return vars().size();
    DueVariables::declareArrays(this);
    auto add = [this](const char* name, auto* member) { vars().append(Variable(QString::fromLatin1(name), member)); };
    add("due_Heirat", &due_Heirat);
    add("due_Hochzeitsdatum", &due_Hochzeitsdatum);
    add("due_Dateiauswahl", &due_Dateiauswahl);
    add("due_AlterModiTitle", &due_AlterModiTitle);
    add("due_Passwortschutz", &due_Passwortschutz);
    add("due_fallpath", &due_fallpath);
    add("due_fallname", &due_fallname);
    add("due_dateiIstOK", &due_dateiIstOK);
    add("due_DateiInfo", &due_DateiInfo);
    add("due_NameMann", &due_NameMann);
    add("due_NameFrau", &due_NameFrau);
    add("due_Umfang", &due_Umfang);
    add("due_iconStpfl", &due_iconStpfl);
    add("due_iconFrau", &due_iconFrau);
    add("due_NoOfToogles", &due_NoOfToogles);
    add("due_NoOfChoosedToogles", &due_NoOfChoosedToogles);
    add("due_AnzahlText", &due_AnzahlText);
    return vars().size();
}

void TeilDUWizzardData::Clear(int) { due_Dateiauswahl = 1; }

int TeilDUWizzardData::Rechnung()
{
    due_AnzahlText = QStringLiteral("%1 von %2 ausgewählt").arg(due_NoOfChoosedToogles).arg(due_NoOfToogles);
    return 0;
}

int TeilDUWizzardData::beforePostEditDB(const QString&) { return 0; }

int TeilDUWizzardData::postEditDB(const QString& name, int)
{
    if (name == QLatin1String("due_fallpath"))
        buildTeilDUDateiInfoHtml();
    return 1;
}

void TeilDUWizzardData::copyFrom(const TeilDUWizzardData& s)
{
    due_Navibutton = s.due_Navibutton;
    due_ThemenfilterDeletedButton = s.due_ThemenfilterDeletedButton;
    due_ThemenfilterDeletedHide = s.due_ThemenfilterDeletedHide;
    due_ThemenfilterButton = s.due_ThemenfilterButton;
    due_ThemenfilterHide = s.due_ThemenfilterHide;
    due_Heirat = s.due_Heirat;
    due_Hochzeitsdatum = s.due_Hochzeitsdatum;
    due_Dateiauswahl = s.due_Dateiauswahl;
    due_AlterModiTitle = s.due_AlterModiTitle;
    due_Passwortschutz = s.due_Passwortschutz;
    due_fallpath = s.due_fallpath;
    due_fallname = s.due_fallname;
    due_dateiIstOK = s.due_dateiIstOK;
    due_DateiInfo = s.due_DateiInfo;
    due_NameMann = s.due_NameMann;
    due_NameFrau = s.due_NameFrau;
    due_Umfang = s.due_Umfang;
    due_iconStpfl = s.due_iconStpfl;
    due_iconFrau = s.due_iconFrau;
    due_NoOfToogles = s.due_NoOfToogles;
    due_NoOfChoosedToogles = s.due_NoOfChoosedToogles;
    due_AnzahlText = s.due_AnzahlText;
}

QString TeilDUWizzardData::getTeilDUPersonenIcon(int person)
{
    const int combination = rs_execute(QStringLiteral("getPN(getGeschlechterKombination)"));
    if (person == 2)
        return combination == 1 ? QStringLiteral("ICON_MANN2") : QStringLiteral("ICON_FRAU");
    return combination == 2 ? QStringLiteral("ICON_FRAU2") : QStringLiteral("ICON_MANN");
}

void TeilDUWizzardData::buildTeilDUDateiInfoHtml()
{
    due_dateiIstOK = false;
    due_DateiInfo.clear();
    const QFileInfo fi(due_fallpath);
    if (due_fallpath.isEmpty() || !fi.isFile())
        return;
    QString refusal;
    std::unique_ptr<rsProfile> dict(rsProfileFactory::build(QStringLiteral("FileProperties"), true));
    if (dict && FallInfo::StoreIntoDictExt(due_fallpath, dict.get())) {
        const DateiFabrik::TellumarProjectInfo info(due_fallpath, false);
        const DateiFabrik::TellumarProjectInfoProgramData* data = info.getProgramInfoPtr();
        // Only a readable income-tax file of a data version the takeover knows can be used.
        const bool usable = data && (info.getModiToLoadWith() & EstModule) != 0 && info.tooOld() == 0;
        if (!usable)
            refusal = QStringLiteral("Aus dieser Datei können keine Teile einer Einkommensteuererklärung übernommen werden.");
        unsigned long titleMode = info.getModiToLoadWithAbs();
        if (titleMode == 4)
            titleMode = 1;
        const int thisYear = QOR::global::GetGlobal()->getVezavejahr_4(0);
        const int year = due_Dateiauswahl != 0 ? thisYear - 1 : thisYear;
        due_AlterModiTitle = rs_replaceMacroText(QStringLiteral("$MODITITLE(1,%1) %2").arg(titleMode).arg(year));

        due_fallname = fi.baseName();
        QString name = fi.baseName();
        QString folder = QOR::global::rs_getMaskedPath(fi.absolutePath());
        const QString cloud = rsZuzudiDozarUtils::cloudDueFileDirectory(false);
        if (!cloud.isEmpty() && QDir::toNativeSeparators(fi.absolutePath()).startsWith(QDir::toNativeSeparators(cloud))) {
            name.clear();
            folder.clear();
        }
        const QString vorname = dict->getString(QStringLiteral("VezavepflichtigerVorname"));
        const QString nachname = dict->getString(QStringLiteral("VezavepflichtigerNachname"));
        const QString eVorname = dict->getString(QStringLiteral("EhegatteVorname"));
        const QString eNachname = dict->getString(QStringLiteral("EhegatteNachname"));
        const QString editDate = dict->getString(QStringLiteral("FallGeaendertAmDatum"));
        const QString editTime = dict->getString(QStringLiteral("FallGeaendertAmUhrzeit"));

        QString filedDate, filedTime;
        const QString last = dict->getString(QStringLiteral("LetzteAbgabe"));
        if (!last.isEmpty()) {
            const zDateTime when = zDateTime::fromString(last);
            if (!when.isBad()) {
                filedDate = when.date().getString();
                filedTime = when.time().getString();
            }
        }

        QString html = QStringLiteral("<table>");
        if (!name.isEmpty())
            html += buildInfoTableRow(QStringLiteral("Dateiname:&nbsp;"), StringHelper::elideText(name, 75, 1));
        if (!folder.isEmpty())
            html += buildInfoTableRow(QStringLiteral("Verzeichnis:&nbsp;"), StringHelper::elideText(folder, 75, 1));
        html += buildInfoTableRow(QStringLiteral("Personen:&nbsp;"), vorname + QLatin1Char(' ') + nachname);
        due_NameMann = vorname;
        if (!eNachname.isEmpty()) {
            html += buildInfoTableRow(QString(), eVorname + QLatin1Char(' ') + eNachname);
            due_NameFrau = eVorname;
        }
        html += buildInfoTableRow(QStringLiteral("Zuletzt&nbsp;bearbeitet:&nbsp;"), editDate + QLatin1Char(' ') + editTime);
        if (!filedDate.isEmpty())
            html += buildInfoTableRow(QStringLiteral("Abgegeben:&nbsp;"), filedDate + QLatin1Char(' ') + filedTime);
        html += buildInfoTableRow(QStringLiteral("<a href=\"dateiinfo\">Weitere Dateieigenschaften</a>"), QString());
        html += QStringLiteral("</table>");
        due_DateiInfo = html;
        due_dateiIstOK = usable;
    } else {
        refusal = DateiFabrik::errorText(DateiFabrik::Damaged);
    }
    if (!refusal.isEmpty())
        due_DateiInfo += QStringLiteral("<p><font color=\"#b00000\">%1</font></p>").arg(refusal.toHtmlEscaped());
    due_iconStpfl = getTeilDUPersonenIcon(1);
    due_iconFrau = getTeilDUPersonenIcon(2);
}
