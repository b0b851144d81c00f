#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "duefinish.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/casefile/fallinfo.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/rscaseslots.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/navigation/rsduemarks.h"
#include "kgui20/navigation/rsduestatus.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/casefile/rstrennenzusammenfuehren.h"
#include "kgui20/widgets/rswaitcursor.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QTimer>

namespace {
// Short name of a program mode in the protocol texts.
QString modeShortName(unsigned long mode)
{
    switch (mode) {
    case 0x1:
    case 0x4: return QStringLiteral("ESt");
    case 0x2: return QStringLiteral("LStErm");
    case 0x8: return QStringLiteral("Fest");
    case 0x80: return QStringLiteral("USt");
    case 0x100: return QStringLiteral("GewSt");
    case 0x200: return QStringLiteral("EUER");
    case 0x10000: return QStringLiteral("Vorschau");
    case 0x20000: return QStringLiteral("UStVA");
    default: return QStringLiteral("Modus%1").arg(mode, 0, 16);
    }
}

// Elements of a theme that carry it are released after a takeover when they stayed empty.
constexpr unsigned long ReleaseWhenEmptyFlag = 0x10000000;
} // namespace

QString dueProtokollText(int art)
{
    return QStringLiteral("due_") + modeShortName(QOR::Project::getCurrentModi()) + QLatin1Char('_')
           + QString::number(QOR::global::GetGlobal()->getVezavejahr_4(0)) + QLatin1Char('(') + QString::number(art)
           + QLatin1Char(')');
}

void setDueStatusNode(int status, rsNaviNode* node)
{
    if (!node)
        return;
    rs_setDueStatusOneRootNode(node, status, true);
    rs_updateDueStatusAllParents(node, status);
}

bool hasDueFlag(rsNaviNode* node, int flags, bool recursive)
{
    if (!node)
        return false;
    const int own = rsDueStatus::flags(node);
    if (((flags & rsDueStatus::DUeNoDelete) && (own & rsDueStatus::DUeNoDelete))
        || ((flags & rsDueStatus::DUeNotRelevant) && (own & rsDueStatus::DUeNotRelevant))
        || ((flags & rsDueStatus::DUeFertig) && (own & rsDueStatus::DUeFertig)))
        return true;
    if (recursive)
        for (rsNaviNode* c = node->getFirstChild(); c; c = node->getNextChild(c))
            if (hasDueFlag(c, flags, true))
                return true;
    return false;
}

void setDueStatusNaviNodes(const int& modus, const int& setzen, rsNaviNode* start)
{
    if (modus != 0)
        return;
    rsNaviView* view = rs_getNaviView();
    rsNaviTreeBase_* tree = view ? view->tree() : nullptr;
    if (!tree)
        return;
    QList<rsNaviNode*> themes;
    if (!start) {
        view->rebuild();
        themes = tree->topLevelNodes();
        if (themes.isEmpty())
            return;
    } else {
        for (rsNaviNode* c = start->getFirstChild(); c; c = start->getNextChild(c))
            themes << c;
    }
    for (rsNaviNode* t : themes) {
        const QString path = t->getDlgPath();
        if (path.startsWith(QLatin1String("UEBER")) || path.startsWith(QLatin1String("VORB"))
            || path.startsWith(QLatin1String("START")))
            continue;
        for (rsNaviNode* n = t->getFirstChild(); n; n = t->getNextChild(n))
            if (setzen != 0)
                setDueStatusNode(!hasDueFlag(n, rsDueStatus::DUeNoDelete, false)
                                         && hasDueFlag(n, rsDueStatus::DUeNotRelevant, false)
                                     ? 3
                                     : 4,
                                 n);
    }
}

void releaseEmptyDueDBs()
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!tree || !v)
        return;
    for (rsNaviNode* top : tree->topLevelNodes()) {
        if (!top->isVisible() || top->getDataPath().isEmpty())
            continue;
        DatenBase* e = v->GetDB(top->getDataPath().toString(), true, false, true);
        if (e && (e->flags() & ReleaseWhenEmptyFlag) && e->IstLeerAll())
            e->release();
    }
}

void markTakenOverCase()
{
    const ProjektIndex active = ProjektIndex::activeIndex();
    Vezave* v = GetVezavePtrGlobal(active);
    const int year = v ? v->getDatenuebernahmeVeranlagungsjahr() : 0;
    const QString origin = year > 0 && year < QOR::global::GetGlobal()->getVezavejahr_4(0)
                               ? QStringLiteral("Aus dem Vorjahresfall (%1) übernommen").arg(year)
                               : QStringLiteral("Aus einem anderen Fall übernommen");
    rsDueMarks::markTakenOver(active, nullptr, origin);
    // The case-age check of the test mode tells a case made new from one taken over.
    if (rsXMLOptionsDict* props = active.fileProperties())
        props->setData(QStringLiteral("FallHerkunftIntern"), QStringLiteral("Datenübernahme: ") + origin);
    if (rsNaviView* view = rs_getNaviView())
        view->updateStatus();
}

void finishDatenuebernahme(const int& art)
{
    const bool cursor = rs_setWaitCursor();
    const bool test = rs_isAnyTest();
    const bool own = !rsMainProgressBar::isVisible();
    if (own)
        rsMainProgressBar::start(QStringLiteral("Datenübernahme läuft . . ."), 1, 9 + (test ? 0 : 3), true, true);
    auto step = [own] {
        if (own)
            rsMainProgressBar::step(1);
    };
    const ProjektIndex def = ProjektIndex::defaultIndex();
    const ProjektIndex active = ProjektIndex::activeIndex();
    const ProjektIndex backup = ProjektIndex::neu(3).restorable();
    ProjektIndexAutoRemove backupGuard(backup);
    rs_copyVezavePtr(def, backup, 0);
    step();

    // 2 both persons stay, 1 the couple is separated, 0 the spouse's data go.
    int spouseMode = 2;
    if (PersonenList* pn = PN(active)) {
        const zDate wedding = pn->getVerheiratetSeit();
        Vezave* av = GetVezavePtrGlobal(active);
        const int year = av ? av->getDatenuebernahmeVeranlagungsjahr() : 0;
        const int taxYear = QOR::global::GetGlobal()->getVezavejahr_4(0);
        if (!pn->isBefristetVerheiratet() && wedding.isValid() && wedding.year() == year) {
            pn->initVerwitwetImVezavejahr(DateHelper::fromDMYtoDate(1, 1, taxYear - 1));
            if (pn->getVerwitwetImVezavejahr(1))
                spouseMode = 1;
            else if (pn->getVerwitwetImVezavejahr(0))
                spouseMode = 0;
            pn->initVerwitwetImVezavejahr(DateHelper::fromDMYtoDate(1, 1, taxYear));
        }
        if (spouseMode == 2 && !pn->DarfRechnungVeranlagung(2))
            spouseMode = 0;
    }
    step();
    step();   // the protocol follows the case copied back below
    DeleteVezavePtr(true, def);
    GetVezavePtrGlobal(def);
    step();
    switch (spouseMode) {
    case 0: {
        rs_copyVezavePtr(backup, def, 0);
        Vezave* v = GetVezavePtrGlobal(def);
        DatendesEheGattenloeschen(v, QorServices::BesitzerEhegatte, true);
        if (DatenBase* aa = v ? v->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true) : nullptr) {
            if (aa->getValue(QStringLiteral("aa1_Veranlagungswahl")).toInt() == 2)
                aa->setValue(QStringLiteral("aa1_Veranlagungswahl"), DatenTyp(4));
            aa->setValue(QStringLiteral("aa1_beideEintragen"), DatenTyp::fromBool(false));
        }
        break;
    }
    case 1: {
        qor_logAssert("mainapp\\filter\\rsdueauswahl", 443,
                      QStringLiteral("Kein Fehler: Trennung der Ehegatten nach der Datenübernahme, bitte melden."));
        const ProjektIndex sep = ProjektIndex::neu(3).restorable();
        ProjektIndexAutoRemove sepGuard(sep);
        rs_copyVezavePtr(backup, sep, 0);
        step();
        rs_trennenZusammenfuehren(TrennenEhegatteWirdStpfl, sep, def, zDate());
        step();
        DeleteVezavePtr(true, sep);
        break;
    }
    default:
        rs_copyVezavePtr(backup, def, 0);
        break;
    }
    if (Protokoll_* prot = active.GetProtokoll()) {
        prot->Add(800, 0, dueProtokollText(art));
        prot->Add(900, 0, QString());
    }
    step();
    if (rsNaviView* view = rs_getNaviView())
        view->rebuild();
    step();
    setDueStatusNaviNodes(0, 1, nullptr);
    step();
    Vezave* av = GetVezavePtrGlobal(active);
    rs_deleteAllDueStatusReject(av);
    releaseEmptyDueDBs();
    rs_setEditingStatusFromDueStatusAllNodes();
    qor_resetDueHinweisMetadaten(av);
    if (backup != def)
        DeleteVezavePtr(true, backup);
    step();
    if (av)
        av->SetSichernNoetig();
    if (Protokoll_* prot = active.GetProtokoll())
        prot->Add(802, 0, QString());
    if (rsXMLOptionsDict* props = def.fileProperties()) {
        const QString where = props->getData(QStringLiteral("FallSpeicherort")).toString();
        FallInfo::StoreIntoDict(where, 6, props, def);
        props->setData(QStringLiteral("FallDatenuebernahmeArt"), art);
    }
    step();
    if (test && own)
        rsMainProgressBar::close();
    // Outside a test the after-takeover step marks the case.
    if (test)
        markTakenOverCase();
    if (cursor)
        rs_unsetWaitCursor();
    if (!test)
        if (rsCommonMainWindow* w = rs_getCommonMainWindow())
            QMetaObject::invokeMethod(w, "slotDoAfterDatenuebernameDialog", Qt::QueuedConnection);
}
