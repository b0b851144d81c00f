#include "duefinish.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/fallinfo.h"
#include "kcore20/globalinst.h"
#include "kcore20/personenlist.h"
#include "kcore20/projektindex.h"
#include "kcore20/protokoll_.h"
#include "kcore20/rsoptionsdict.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/vezave.h"
#include "kgui20/rscaseslots.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/rsmainwidgetfactory.h"
#include "kgui20/verwaltung.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/message.h"
#include <QMetaObject>
#include <QTimer>

namespace {
QObject* multiProperty()
{
    return rsOptionsGlobal::getInstance()->getOption(QStringLiteral("MultiProperty"), QStringLiteral("Private"));
}

zDate personDate(Vezave* v, int person, const QString& field)
{
    DatenBase* e = v ? v->GetDB(PersonenList::elementPath(person), true, false, true) : nullptr;
    return e ? e->getValue(PersonenList::fieldName(person, field)).toDate() : zDate();
}
} // namespace

void finishDatenuebernahme(const int& kind)
{
    const ProjektIndex index = ProjektIndex::activeIndex();
    FallInfo::StoreIntoDict(QString(), 6, nullptr, index);
    if (rsXMLOptionsDict* props = index.fileProperties())
        props->setData(QStringLiteral("FallDatenuebernahmeArt"), kind);
    Vezave* v = index.vezave();
    // A spouse who died before the new tax year, or whose marriage began after it, is no
    // person of the new case.
    const int year = QOR::global::GetGlobal()->getVezavejahr();
    const zDate died = personDate(v, 1, QStringLiteral("Sterbedatum"));
    const zDate married = personDate(v, 0, QStringLiteral("VerheiratetSeit"));
    if ((died.isValid() && died.year() < year) || (married.isValid() && married.year() > year))
        DatendesEheGattenloeschen(v, QorServices::BesitzerEhegatte, false);
    if (Protokoll_* prot = index.GetProtokoll())
        prot->Add(802, 0, QString());
    if (rs_isAnyTest())
        return;
    if (auto* w = qobject_cast<rsDroMainWindow*>(rs_getCommonMainWindow()))
        QTimer::singleShot(0, w, &rsDroMainWindow::slotDoAfterDatenuebernameDialog);
}

int startTeilDUWizzard(rsDroMainWindow* window, bool heirat)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    DatenBase* stpfl = v ? v->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true) : nullptr;
    if (!stpfl || stpfl->getEditingStatus() == 2) {
        QorServices::Message::message(window, QStringLiteral("Achtung"),
                                      QStringLiteral("Bitte erst die persönlichen Daten des Vezavepflichtigen eingeben."));
        return 0;
    }
    QObject* multi = multiProperty();
    if (multi && multi->property("isWizzardActive").toString() == QLatin1String("true"))
        return 0;
    if (Verwaltung* stack = GetFensterStack(1))
        stack->KillAll();
    if (multi)
        multi->setProperty("isWizzardActive", QStringLiteral("true"));
    int result = 0;
    {
        // The partial-takeover wizard is not part of this build: say so instead of pretending.
        QorServices::DarkenWidgetRAII darken(window);
        QorServices::Message::notAvailable(window);
    }
    if (multi)
        multi->setProperty("isWizzardActive", QString());
    if (result == 1) {
        const QString path = heirat ? QStringLiteral("AA[M]\\AA0006") : QStringLiteral("DEFAULTDLG");
        QTimer::singleShot(0, [path] { rsMainWidgetFactory::openDialogByDlgPath(path); });
    }
    return result;
}
