// The set-up wizards' heavy paths: storing the choice of 20 accounts with 50,000 bookings from
// the account selection page (accounts, bookings grouped by source, the plug-in's store), and a
// bank-code completion over a directory of 3,000 banks.
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/financeEinrichtung/bankingeinrichtungpages.h"
#include "services/finance/financeEinrichtung/bankingeinrichtungwizard.h"
#include "services/finance/financeEinrichtung/kontoeinrichtungdialog_.h"
#include "qorplatformapi512/folders.h"
#include "testkit/localcloud.h"
#include <QDir>
#include <QFile>
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {
QOR::BoxItem booking(int n, const QString& account, const QString& source)
{
    QJsonObject o{{"id", QStringLiteral("b%1").arg(n)}, {"type", "BOOKING"}, {"source", source},
                  {"accountId", account}, {"date", QStringLiteral("2019-%1-14").arg(1 + n % 12, 2, 10, QLatin1Char('0'))},
                  {"amount", QStringLiteral("-%1.%2").arg(n % 900 + 1).arg(n % 100, 2, 10, QLatin1Char('0'))},
                  {"person", QStringLiteral("Empfänger %1").arg(n % 311)}, {"taxCategoryId", "0"}};
    o["purpose"] = QJsonArray{QStringLiteral("Verwendungszweck %1").arg(n)};
    return QOR::BoxItem(QString::fromUtf8(QJsonDocument(o).toJson()), true);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testkit::TempHome home;
    const int accounts = 20;
    const int bookings = argc > 1 ? std::atoi(argv[1]) : 50000;
    QOR::global::GetGlobal()->setVezavejahr(2019);
    QOR::BookingFactory::instance()->addPlugin(QOR::BookingPluginType::Orvik, new QOR::OrvikBankingPlugin);

    BankingEinrichtungWizard wizard(nullptr);
    auto* data = dynamic_cast<BankingEinrichtungWizard_*>(
        rsDialogFactory::buildDatenBasePtr(&wizard, QString::fromLatin1(BankingEinrichtungWizard_::ClassName)));
    data->setUserGlobalId(QStringLiteral("bench-user"));
    data->setZelmkonto(QStringLiteral("bench@example.de"));
    for (int a = 0; a < accounts; ++a) {
        const bool coop = a % 4 == 3;
        const QString source = coop ? QStringLiteral("COOPERATION") : QStringLiteral("BRELQUIST");
        QOR::BookingAccount acc(QStringLiteral("k%1").arg(a), QStringLiteral("Konto %1").arg(a),
                                QStringLiteral("DE%1").arg(a, 20, 10, QLatin1Char('0')));
        acc.setSource(source);
        acc.setBankName(QStringLiteral("Bank %1").arg(a));
        (coop ? data->cooperationAccounts : data->brelquistAccounts).addAccount(acc);
    }
    for (int n = 0; n < bookings; ++n) {
        const int a = n % accounts;
        data->bookings << booking(n, QStringLiteral("k%1").arg(a),
                                  a % 4 == 3 ? QStringLiteral("COOPERATION") : QStringLiteral("BRELQUIST"));
    }
    auto* page = new BankingEinrichtungPage3(&wizard, data);
    wizard.appendPage(page);
    page->doBeforeShow();

    QElapsedTimer t;
    t.start();
    const bool ok = page->eingabeOk();
    const qint64 storeMs = t.elapsed();
    std::printf("bench_einrichtung: stored %d accounts with %d bookings in %lld ms (Ziel: unter 3000 ms)%s (%s, %d bookings "
                "counted)\n",
                accounts, bookings, static_cast<long long>(storeMs), storeMs < 3000 ? "" : " ZIEL VERFEHLT", ok ? "ok" : "FAILED",
                QOR::OrvikBankingPlugin::countOnlineBookingsForActiveAccounts());
    data->release();

    // 3,000 banks; every completion of a three-digit start searches, sorts and lists them.
    testkit::LocalCloud cloud;
    QJsonArray banks;
    for (int b = 0; b < 3000; ++b)
        banks.append(QJsonObject{{"BankCode", QStringLiteral("%1").arg(10000000 + b * 29717 % 89999999, 8, 10, QLatin1Char('0'))},
                                 {"BankName", QStringLiteral("Bank Nummer %1").arg(b)},
                                 {"Bic", QStringLiteral("BANKDE%1").arg(b)}});
    QFile f(QorPlatformApi::Folders::cloudRoot() + QStringLiteral("/banks.json"));
    QDir().mkpath(QorPlatformApi::Folders::cloudRoot());
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(QJsonObject{{"Items", banks}}).toJson()) <= 0)
        return 1;
    f.close();
    KontoEinrichtungDialog_ konto;
    konto.initVars();
    const int rounds = 20;
    int entries = 0;
    t.restart();
    for (int r = 0; r < rounds; ++r) {
        konto.bankSearchText = QStringLiteral("%1").arg(100 + r * 37 % 800);
        entries += konto.getWhisperList(QStringLiteral("bankleitzahl")).count();
    }
    const double perCompletion = double(t.elapsed()) / rounds;
    konto.bankSearchText = QStringLiteral("Bank");
    t.restart();
    const int all = konto.getWhisperList(QStringLiteral("bankleitzahl")).count();
    const qint64 allMs = t.elapsed();
    std::printf("bench_einrichtung: bank-code completion over 3000 banks: %.1f ms per completion (%d entries in %d "
                "rounds); all %d banks listed in %lld ms\n",
                perCompletion, entries, rounds, all, static_cast<long long>(allMs));
    return ok ? 0 : 1;
}
