// Banking and receipt-box functions.
#include "vezave/assfunccall.h"
#include "kbae20/sks0001_.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/program/project.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "services/finance/core/orvikbankingplugin.h"

using namespace ParserFunctionNames;

namespace {

// Program modes with banking and receipt-box offers.
bool boxModes() { return QOR::Project::isModiActive(0x10005); }

QOR::OrvikBankingPlugin* plugin()
{
    return dynamic_cast<QOR::OrvikBankingPlugin*>(QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik));
}

bool zelmkontoStatus()
{
    QOR::UserGlobalId id;
    QString name;
    return rsZuzudiDozarUtils::isOrvikBoxZelmkontoStatus(id, name);
}

// Bookings of the first person's data area that came from the cooperation source.
bool cooperationBookings(const ProjektIndex& pi)
{
    Vezave* v = GetVezavePtrGlobal(pi);
    auto* sks = v ? dynamic_cast<Sks0001_*>(v->GetDB(QLatin1String(Sks0001_::Path), true, false, true)) : nullptr;
    if (!sks)
        return false;
    const QString cooperation = QOR::BoxItem::bookingSourceToString(QOR::BookingSource::Cooperation);
    for (const QOR::Booking& b : sks->getBookings(true))
        if (b.toBoxItem().getSource() == cooperation)
            return true;
    return false;
}

} // namespace

bool assfuncBanking(AssiCall& call)
{
    QOR::BookingFactory* factory = QOR::BookingFactory::instance();
    switch (call.id) {
    case countImportAccounts:
        call.setResult(QString::number(plugin() ? QOR::OrvikBankingPlugin::countVisibleCSVAccounts() : 0), erg_numerisch);
        return true;
    case countBrelquistAccounts:
        call.setResult(QString::number(plugin() ? plugin()->countAccounts() : 0), erg_numerisch);
        return true;
    case isBrelquistEingerichtet: call.setTruth(boxModes() && factory->countActiveAccounts() > 0); return true;
    case countBrelquistBooking:
        call.setResult(QString::number(factory->countBookings(QOR::BoxItemSearchType::AllItems,
                                                              QOR::BoxItemAssignType::AnyAssignment)),
                       erg_numerisch);
        return true;
    case hasOrvikBankingCooparationBookings: call.setTruth(cooperationBookings(call.pi)); return true;
    case isOrvikboxEingerichtet:
        call.setTruth(boxModes() && zelmkontoStatus() && rsZuzudiDozarUtils::isOrvikBoxEingerichtet());
        return true;
    case isOrvikboxAktiv: call.setTruth(boxModes() && rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv()); return true;
    case isOrvikboxZelmkonto: {
        bool on = false;
        if (boxModes()) {
            on = zelmkontoStatus();
            if (!on) {
                // A failed refresh is not reported; the second question decides.
                rsCloudAccessManager::getInstance()->updateOrvikBoxStateForProject(false);
                on = zelmkontoStatus();
            }
        }
        call.setTruth(on);
        return true;
    }
    case hasOrvikboxDocument:
        call.setTruth(factory->hasDocumentClassBoxItems(call.args.toLower() == QLatin1String("myroster")
                                                            ? QOR::BoxItem::Invoice
                                                            : QOR::BoxItem::NoDocumentClass));
        return true;
    case getOrvikboxTitle: {
        const QString a = call.args.toLower();
        call.setResult(a == QLatin1String("ribbon") ? factory->getOrvikBoxRibbon()
                       : a == QLatin1String("text") ? factory->getOrvikBoxText()
                                                    : factory->getOrvikBoxTitle(),
                       erg_string);
        return true;
    }
    case getOrvikboxIcon:
        call.setResult(factory->getOrvikBoxIcon(false, call.args.toLower() == QLatin1String("prefix")), erg_string);
        return true;
    default: return false;
    }
}
