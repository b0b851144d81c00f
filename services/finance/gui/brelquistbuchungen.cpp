#include "services/finance/gui/brelquistbuchungen.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/cloud/automatichelper.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/dialogs/rsmessages.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/waitcursor.h"
#include "qorservices512/message.h"
#include "services/finance/core/orvikbankingplugin.h"

namespace QOR {

namespace {
const char* const kSource = "services\\finance\\gui\\brelquistbuchungen";
}

Brelquistbuchungen::Brelquistbuchungen(bool withProgress, QObject* parent)
    : QObject(parent), m_withProgress(withProgress)
{
}

void Brelquistbuchungen::getBookingsFromBrelquist()
{
    connect(this, &Brelquistbuchungen::bookingsChanged, rsDialogObserver::getDialogObserver(),
            &rsDialogObserver::bookingsChanged, Qt::UniqueConnection);

    QWidget* parent = QorServices::DialogHelper::getDialogParent();
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("BankingFall"), QStringLiteral("FileProperties"))) {
        Hinweis(parent, QStringLiteral("Buchungen aktualisieren"),
                QStringLiteral("Ihre Buchungen sind bereits auf dem neuesten Stand. Es wurde keine Änderung vorgenommen."));
        return;
    }

    QString question;
    if (AutomaticHelper::mustAskForBankingOrBox(question)) {
        const cloudFile acc = cloudFile::fromAccFile(ProjektIndex::activeIndex().fileName() + QStringLiteral(".acc"));
        AutomaticHelper::showAutomaticInFalschemKonto(AutomaticHelper::getBankingOrBoxType(), parent, question,
                                                      acc.accountName, 0);
        return;
    }

    const bool boxActive = rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv();
    rsCloudLoginDialog::showIfNeed(parent, boxActive ? 3 : 2);
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud->isLoggedIn())
        return;

    auto* plugin = dynamic_cast<OrvikBankingPlugin*>(BookingFactory::instance()->getPlugin(BookingPluginType::Orvik));
    const FinanzenStatus status = cloud->lastFinanzenStatus();
    const bool banking = plugin
                         && (status.brelquistStatus == CloudIdentityResult::Ok
                             || status.cooperationStatus == CloudIdentityResult::Ok)
                         && plugin->countAccounts() > 0;
    if (!banking && !boxActive) {
        rsError(parent,
                QStringLiteral("Sie haben weder %1 noch %2 eingerichtet.")
                    .arg(rs_translate(QStringLiteral("ORVIKBANKING")), rs_translate(QStringLiteral("ORVIKBOX"))),
                QStringLiteral("Fehler"), 0x2000);
        return;
    }

    QorServices::WaitCursor wait;
    if (!plugin)
        return;

    QList<QMetaObject::Connection> forwarded;
    if (m_withProgress) {
        forwarded << connect(plugin, &BookingPlugin::progressStart, this, &Brelquistbuchungen::progressStart, Qt::DirectConnection);
        forwarded << connect(plugin, &BookingPlugin::progressStep, this, &Brelquistbuchungen::progressStep, Qt::DirectConnection);
        forwarded << connect(plugin, &BookingPlugin::progressEnd, this, &Brelquistbuchungen::progressEnd, Qt::DirectConnection);
    }

    const BoxItem::Type type = banking && boxActive ? BoxItem::All : (banking ? BoxItem::Booking : BoxItem::Receipt);
    if (boxActive && !rsZuzudiDozarUtils::isScanAppAktiv())
        rsZuzudiDozarUtils::setScanAppAktiv(cloud->lastOrvikBoxStatus().appStatus() == CloudIdentityResult::Ok);

    int c1 = 0, c2 = 0, c3 = 0;
    if (plugin->downloadBoxItems(type, c1, c2, c3)) {
        if (rsCommonMainWindow* w = rs_getCommonMainWindow())
            w->updateNumberOfUnassigendBookings();
    } else {
        qor_logAssert(kSource, __LINE__,
                      QStringLiteral("rsDroMainWindow::getBookingsFromBrelquist - downloadBoxItems fehlgeschlagen"));
        BoxItemYearContainer* cache = BoxItemYearContainer::instance();
        if (cache->isEmpty(BoxItem::All))
            cache->init(BookingFactory::instance()->getBoxItems(false));
        // The user learns why nothing arrived, with the service's own title and text.
        const rsCloudAccessManager::Error e = plugin->lastDownloadError();
        if (!e.isOk())
            QorServices::Message::message(parent, e.title(), e.text());
    }

    for (const QMetaObject::Connection& c : forwarded)
        disconnect(c);
}

} // namespace QOR
