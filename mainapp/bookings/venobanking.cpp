// The main window's ways into the banking and receipt-box services.
#include "mainapp/rsdromainwindow.h"
#include "qorservices512/selectionmessage.h"
#include "mainapp/bookings/starterproxybanking.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/gui/brelquistbuchungen.h"
#include "kbae20/sks0001_.h"
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/bookings/qorvalidate.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/tablistesum.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {
// Type of a value that holds a table.
constexpr int TabListeSumTyp = 84;

QSqlDatabase* bookkeeping()
{
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    return konto ? konto->GetDBConnectKonto_Ptr() : nullptr;
}

// Web address of the banking service named in its advertisement.
QString bankingWebAddress()
{
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("BankingWebAdresse"), QStringLiteral("Private"),
                                                          QStringLiteral("www.brelquist.de"));
}

// Fills the table of online bank connections (restricted to one id when restrict is not 0).
int fillOnlineConnections(TabListeSum* table, bool restricted, qulonglong only)
{
    QSqlDatabase* db = bookkeeping();
    if (!db)
        return 0;
    QSqlQuery q(*db);
    if (!q.exec(QStringLiteral("SELECT * FROM eurBankverbindung")))
        return table->getNumRows();
    while (q.next()) {
        const qulonglong id = q.value(QStringLiteral("BankverbindungID")).toULongLong();
        if (restricted && id != only)
            continue;
        QString konto = q.value(QStringLiteral("Kontonummer")).toString();
        QString blz = q.value(QStringLiteral("BLZ")).toString();
        const QString iban = q.value(QStringLiteral("IBAN")).toString();
        if (!iban.isEmpty() && konto.isEmpty() && blz.isEmpty())
            QOR_Validate::getBLZundKontoFromIBAN(iban, blz, konto);
        if (q.value(QStringLiteral("OnlineArt")).toInt() != 2)
            continue;
        const int art = q.value(QStringLiteral("KontoArt")).toInt();
        const QString number = art == 2 ? q.value(QStringLiteral("Kartennummer")).toString()
                               : art == 3 ? q.value(QStringLiteral("Benutzername")).toString()
                                          : konto;
        const int code = art == 2 ? 303 : art == 3 ? 106 : 101;
        const QDate lastImport = QDate::fromString(q.value(QStringLiteral("LetzterImportMG")).toString(), Qt::ISODate);
        const int row = table->addRow();
        table->setValue(row, 0, DatenTyp(double(id)));
        table->setValue(row, 1, DatenTyp(q.value(QStringLiteral("Bezeichnung")).toString()));
        table->setValue(row, 2, DatenTyp(number));
        table->setValue(row, 3, DatenTyp(code));
        table->setValue(row, 4, DatenTyp(q.value(QStringLiteral("Bank")).toString()));
        table->setValue(row, 5, DatenTyp(blz));
        table->setValue(row, 6, DatenTyp(zDate(lastImport)));
        table->setValue(row, 7, DatenTyp(q.value(QStringLiteral("LetzterImportMGID")).toDouble()));
        table->setValue(row, 8, DatenTyp(QStringLiteral("Nein")));
        table->setValue(row, 9, DatenTyp(1));
    }
    return table->getNumRows();
}
} // namespace

int rsDroMainWindow::getSpezialList(int command, DatenTyp value, QList<ulqsType>* list)
{
    if (command == 1) {
        const QString filter = value.typ() == DatenTyp::Text ? value.toQString() : QString();
        if (!list)
            return 0;
        *list = KontoGlobal::fillBankverbindungliste(bookkeeping(), filter);
        return list->size();
    }
    if (command == 4) {
        if (value.getTyp() != TabListeSumTyp || !value.getTable())
            return 0;
        const bool restricted = list && !list->isEmpty() && list->first().text == QLatin1String("ImportBank")
                                && list->first().number != 0;
        return fillOnlineConnections(value.getTable(), restricted, restricted ? list->first().number : 0);
    }
    qor_logAssert(__FILE__, __LINE__, QStringLiteral("getSpezialList: unhandled cmd=%1").arg(command));
    return 0;
}

void rsDroMainWindow::getBookingsFromBrelquist(bool p_withprogressbar)
{
    QOR::Brelquistbuchungen download(p_withprogressbar, this);
    connect(&download, &QOR::Brelquistbuchungen::progressStart, this, &rsCommonMainWindow::progressBarStart,
            Qt::DirectConnection);
    connect(&download, &QOR::Brelquistbuchungen::progressStep, this, &rsCommonMainWindow::progressBarStep,
            Qt::DirectConnection);
    connect(&download, &QOR::Brelquistbuchungen::progressEnd, this, &rsCommonMainWindow::progressBarStop,
            Qt::DirectConnection);
    download.getBookingsFromBrelquist();
}

void rsDroMainWindow::showBankingWerbung()
{
    const QString address = bankingWebAddress();
    const QString text =
        QStringLiteral("<p>Das kostenlose Online-Banking auf $SEMIBOLD_ON()") + address
        + QStringLiteral("$SEMIBOLD_OFF() erkennt automatisch Buchungen, die für die Steuer wichtig sind und kategorisiert sie "
                         "nach steuerlichen Gesichtspunkten.</p>")
        + QStringLiteral("<p>Mit $TR(ORVIKBANKING_FARBIG) übernehmen Sie diese Buchungen in Ihre Steuererklärung.</p>")
        + QStringLiteral("<p>Wenn Sie brelquist noch nicht nutzen, richten Sie es jetzt ein und Sie sind optimal für "
                         "$TR(ORVIKBANKING_FARBIG) vorbereitet. Dann heißt es nur noch abwarten, bis $TR(ORVIKBANKING_FARBIG) "
                         "verfügbar ist und Ihre Buchungen zugeordnet werden können.  </p>");
    const QVector<QOR::ButtonBase<void>> buttons{
        QOR::ButtonBase<void>(QStringLiteral("ICON_BRELQUIST"), QSize(24, 24),
                              QStringLiteral("$SEMIBOLD_ON()") + address + QStringLiteral("$SEMIBOLD_OFF() jetzt kostenlos einrichten"),
                              QString(), QString())};
    const int choice = QorServices::SelectionMessage<void>::exec(this, QStringLiteral("$TR(ORVIKBANKING) - Bald verfügbar!"), text,
                                                                buttons, 1, QString());
    if (choice == 0)
        QDesktopServices::openUrl(QUrl(rs_translate(QStringLiteral("GOLINK_BANKINGWERBUNG"))));
}

void rsDroMainWindow::setupVezaveAutomatic(QOR::BoxItem::Type p_type, bool p_reloadHelppage)
{
    if (property("isInsetupVezaveAutomatic").toBool())
        return;
    setProperty("isInsetupVezaveAutomatic", true);
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    bool changed = false;
    if (QOR::Project::isModiActive(0x5) && cloud->isLoggedIn()) {
        if (p_type == QOR::BoxItem::All || p_type == QOR::BoxItem::Receipt) {
            bool box = false;
            bool scanApp = false;
            int count = 0;
            if (cloud->getOrvikBoxState(box, scanApp).isOk()
                && cloud->countOrvikBoxItems(QOR::BoxItem::Receipt, QOR::BookingSource(0), count).isOk() && count > 0) {
                rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(cloud->accountId(), cloud->accountName(), true);
                rsZuzudiDozarUtils::setOrvikBoxEingerichtet(true);
                rsZuzudiDozarUtils::setOrvikBoxAktiv(true);
                rsZuzudiDozarUtils::setScanAppAktiv(scanApp);
                changed = true;
            }
        }
        if (p_type == QOR::BoxItem::All || p_type == QOR::BoxItem::Booking) {
            auto* plugin = QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0));
            QByteArray bytes;
            if (cloud->lastFinanzenStatus().brelquistStatus == CloudIdentityResult::Ok && plugin
                && cloud->getAccounts(0, bytes).isOk()) {
                QOR::BookingAccounts accounts;
                int error = 0;
                if (accounts.fromJSON(QString::fromUtf8(bytes), error, FinanzenStatus::sourceToString(0))) {
                    plugin->setVisibleBookingAccounts(cloud->accountId(), cloud->accountName(), accounts);
                    changed = true;
                }
            }
        }
    }
    if (p_reloadHelppage && changed) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { rsMainWidgetFactory::reloadHelpPage(false); }, Qt::QueuedConnection);
        const bool ribbon = rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"));
        if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"))) {
            if (ribbon && rsRibbonToolbarView::getInstance())
                rsRibbonToolbarView::getInstance()->updateView();
        } else if (ribbon && getRibbonWidget()) {
            updateRibbon();
        }
    }
    setProperty("isInsetupVezaveAutomatic", false);
}

void rsDroMainWindow::generateProfileData()
{
    Sks0001_* element = QOR::OrvikBankingPlugin::element();
    if (!element)
        return;
    QOR::global::rs_openInEditor(element->getProfileJSon(), QString());
}

QVector<QOR::BookingTaxCategory> StarterProxyBanking::getCategories(bool all, bool withFixed)
{
    auto* plugin = QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0));
    return plugin ? plugin->getCategories(all, withFixed) : QVector<QOR::BookingTaxCategory>();
}
