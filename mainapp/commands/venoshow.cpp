// Small show slots: each opens one view or sends one command.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/varlistdump.h"
#include "kcore20/data/vezave.h"
#include "kgui20/elster/abgabeglobals.h"
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "kgui20/mainwindow/qorlesezeichenflyout.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/dialogs/rsmessages.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/besitzer.h"
#include "qorservices512/message.h"
#include "QorSdkGui/dialog.h"

void rsDroMainWindow::showPrintDialog(QString p_owner)
{
    const QorServices::BesitzerType owner = QorServices::Besitzer::fromString(p_owner, 0);
    const int stpfl = owner == QorServices::BesitzerEhegatte ? 0 : 1;
    const int gatte = owner == QorServices::BesitzerStpfl ? 0 : 1;
    rsOptionsGlobal* opts = rsOptionsGlobal::getInstance();
    opts->updateOptionData(QStringLiteral("AuswahlStpfl"), QStringLiteral("Printer"), stpfl);
    opts->updateOptionData(QStringLiteral("AuswahlGatte"), QStringLiteral("Printer"), gatte);
    QOR::global::PostQtWmCommand(3065, 0L, this);
}

void rsDroMainWindow::showRechnungDetails(int id)
{
    // The id is a number, never data text: expanding the macro once is safe.
    Hinweis(this, QStringLiteral("Rechnung"),
            rs_replaceMacroText(QStringLiteral("$GETKONT(OFFENE_RECHNUNG_ID,%1)").arg(id)));
}

void rsDroMainWindow::showVastBelege(QStringList p_belegeList)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const Prt_* prt = v ? v->Prt() : nullptr;
    // A case that was never filed has no filing records: there is nothing to show.
    if (!prt) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("GetVezavePtr() oder GetVezavePtr()->Prt() sind NULL"));
        return;
    }
    QList<qorVaStDaten> data;
    for (const qorVaStDaten& d : {prt->getLastVaStData(), prt->getLastVaStDataVorjahr()})
        if (!d.isEmpty())
            data << d;
    qorBelegabrufAssistent::showAllBelege(data, p_belegeList);
}

void rsDroMainWindow::showTaschenrechner()
{
    QOR::global::SendQtWmCommand(3031, 0L, rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr);
}

void rsDroMainWindow::showPruefen()
{
    QOR::global::SendQtWmCommand(1330, 0L, rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr);
}

void rsDroMainWindow::showLesezeichenFlyout() { qorLesezeichenFlyout::open(this); }

void rsDroMainWindow::showPflichtveranlagungGruende()
{
    QString text;
    // Asked from a help page, a case without a reason is told so instead of showing nothing.
    if (!QOR::AbgabeGlobals::getPflichtveranlagungGruende(text))
        text = QStringLiteral("Nach Ihren bisherigen Angaben sind Sie nicht verpflichtet, eine Steuererklärung abzugeben.");
    QorServices::Message::message(this, QStringLiteral("Abgabepflicht - Rechtliche Grundlagen"), rs_replaceMacroText(text));
}

void rsDroMainWindow::printVarlistComplete()
{
    QStringList lines;
    QOR::global::rs_writeVarlistComplete(GetVezavePtrGlobal(ProjektIndex::activeIndex()), lines, true, QString());
    QOR::global::rs_openInEditor(lines.join(QLatin1Char('\n')), QString());
}
