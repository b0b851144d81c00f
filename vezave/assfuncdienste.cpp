// Program-state, client-management and service functions.
#include "vezave/assfunccall.h"
#include "kcore20/data/aa_.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/program/project.h"
#include "kcore20/options/rsnetworksetup.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/help/newsmanager.h"
#include "kgui20/wizards/qorbelegabrufassistent_.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kimp20/palu.h"
#include <QVariant>
#include <QWidget>

using namespace ParserFunctionNames;

namespace {

// Gate for the client functions: getMandNr, mvHasPasswort and mvMandIsAktiv test it before they
// touch GetMandantGlobal(1), so outside this mode the client object is not asked for at all.
bool mandverw() { return QOR::Project::isModiActive(0x2000000); }

void planspielBody(AssiCall& call)
{
    // This false stands when there is no application object, no main widget or no property of that
    // name.
    call.setTruth(false);
    rsCommonApplication* app = rsCommonApplication::instance();
    QWidget* main = app ? app->commonMainWidget() : nullptr;
    // Read by name through Qt's property system, so the widget's own class need not be known here;
    // a property the widget lacks yields an invalid QVariant.
    const QVariant v = main ? main->property("isPlanspielModusActive") : QVariant();
    if (v.isValid())
        call.setResult(QString::number(v.toInt()), erg_numerisch);
}

void certificateBody(AssiCall& call)
{
    call.setTruth(false);
    // Blank input is answered with false quietly, while text that is not a number, such as "2a",
    // also raises an assertion.
    if (call.args.simplified().isEmpty())
        return;
    bool ok = false;
    const int index = call.args.toInt(&ok, 10);
    if (!ok) {
        assfuncAssert(__LINE__, QStringLiteral("l_ok Index des Zertifikats konnte nicht in Zahl gewandelt werden: [arg:%1]")
                                    .arg(call.args));
        return;
    }
    const qorElsterCertificateInfo info;
    // An index outside the certificates names none.
    if (index < 0 || index >= info.count())
        return;
    switch (call.id) {
    case ElsterCertificateIsExpired: call.setTruth(info.isExpired(index)); break;
    case ElsterCertificateIsExpiredSoon: call.setTruth(info.isExpiredSoon(index)); break;
    // Stands for ElsterCertificateIsZertifikatsdatei, the one remaining id that assfuncDienste
    // sends here; a further id routed to this function would land in this test too.
    default: call.setTruth(info.getMedium(index).getType() == 2); break;
    }
}

void fallIdBody(AssiCall& call)
{
    // The empty text is set first and stays when the case or its Aa_ object is missing.
    call.setResult(QString(), erg_string);
    // Just two owners can result: whatever does not parse as BesitzerEhegatte, including the
    // fallback BesitzerKeiner, becomes BesitzerStpfl.
    const QorServices::BesitzerType owner =
        QorServices::Besitzer::fromString(call.args, QorServices::BesitzerKeiner) == QorServices::BesitzerEhegatte
            ? QorServices::BesitzerEhegatte
            : QorServices::BesitzerStpfl;
    Vezave* v = GetVezavePtrGlobal(call.pi);
    if (Aa_* aa = v ? v->Aa() : nullptr)
        call.setResult(aa->generateUserFallId(owner), erg_string);
}

} // namespace

// Returns true when the id is served here, even if the answer is false or empty; on false the call
// has been left untouched.
bool assfuncDienste(AssiCall& call)
{
    switch (call.id) {
    case isPlanspielmodusAktiv: planspielBody(call); return true;
    case isGlobalPlausiCheck:
        call.setTruth(rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("isGlobalPlausiCheck"),
                                                                    QStringLiteral("Private")));
        return true;
    case isNewsAvailable:
    case isNewsLoading: {
        const QOR::NewsManager* news = QOR::GlobalNewsManager::instance();
        call.setTruth(news && (call.id == isNewsAvailable ? news->isAvailable() : news->isLoading()));
        return true;
    }
    case getMandNr:
        // Outside client management the answer is the number 0, not an empty text.
        call.setResult(QString::number(mandverw() ? GetMandantGlobal(1)->GetMandantNr() : 0ul), erg_numerisch);
        return true;
    case mvHasPasswort: call.setTruth(mandverw() && GetMandantGlobal(1)->hasPasswort()); return true;
    case mvMandIsAktiv: call.setTruth(mandverw() && !GetMandantGlobal(1)->isMandatBeendet()); return true;
    case generateUserFallId: fallIdBody(call); return true;
    case ElsterCertificateCount:
        call.setResult(QString::number(qorElsterCertificateInfo().count()), erg_numerisch);
        return true;
    case ElsterCertificateIsExpired:
    case ElsterCertificateIsExpiredSoon:
    case ElsterCertificateIsZertifikatsdatei: certificateBody(call); return true;
    case isNetworkSetup: call.setTruth(rsNetworkSetup::isNetworkSetup()); return true;
    // The server question is put only once a network setup is known to exist.
    case isNetworkSetupServer: call.setTruth(rsNetworkSetup::isNetworkSetup() && rsNetworkSetup::isServer()); return true;
    case isElsterFormularInstalled: call.setTruth(QorImport::Palu::isELsterFormularInstalled()); return true;
    case isEmbeddedWizardOpen: {
        const rsMainWidgetFactory* f = rsMainWidgetFactory::getMainWidgetFactory();
        call.setTruth(f && f->getEmbeddedWizardOpen());
        return true;
    }
    case needUpgradeForVaSt: call.setTruth(qorBelegabrufAssistent_::isUpgradeNoetig()); return true;
    case notSupportedBelege: call.setResult(qorBelegabrufAssistent_::notSupportedBelege(), erg_string); return true;
    default: return false;
    }
}
