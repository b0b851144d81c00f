#include "assfuncfixture.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kgui20/help/newsmanager.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace assfuncfixture;

namespace {
void writeCertificates(const QByteArray& json)
{
    QDir().mkpath(QorPlatformApi::Folders::elsterInbox());
    QFile f(qorElsterCertificateInfo::fileName());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
}
} // namespace

class TestAssFuncDienste : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void init()
    {
        resetAll();
        QFile::remove(qorElsterCertificateInfo::fileName());
        VenoIni* ini = VenoIni::getInstance();
        ini->writeString("Netzwerk", "Netzwerkinstallation", "0");
        ini->writeString("Netzwerk", "Server", "0");
        ini->writeString("ElsterFormular", "Programm", QString());
    }

    void certificates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("assertion");
        QTest::newRow("count") << "ElsterCertificateCount" << "" << "3" << "";
        QTest::newRow("expired") << "ElsterCertificateIsExpired" << "0" << "1" << "";
        QTest::newRow("not expired") << "ElsterCertificateIsExpired" << " 1 " << "0" << "";
        QTest::newRow("expires soon") << "ElsterCertificateIsExpiredSoon" << "1" << "1" << "";
        QTest::newRow("expired is not soon") << "ElsterCertificateIsExpiredSoon" << "0" << "0" << "";
        QTest::newRow("far off") << "ElsterCertificateIsExpiredSoon" << "2" << "0" << "";
        QTest::newRow("certificate file") << "ElsterCertificateIsZertifikatsdatei" << "1" << "1" << "";
        QTest::newRow("stick") << "ElsterCertificateIsZertifikatsdatei" << "2" << "0" << "";
        QTest::newRow("index past the end") << "ElsterCertificateIsZertifikatsdatei" << "3" << "0" << "";
        QTest::newRow("negative index") << "ElsterCertificateIsExpired" << "-1" << "0" << "";
        QTest::newRow("blanks only") << "ElsterCertificateIsExpired" << "   " << "0" << "";
        QTest::newRow("no number") << "ElsterCertificateIsExpiredSoon" << "erstes" << "0"
            << "l_ok Index des Zertifikats konnte nicht in Zahl gewandelt werden: [arg:erstes]";
    }
    void certificates()
    {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(QString, text);
        QFETCH(QString, assertion);
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 1), QTime(12, 0)));
        writeCertificates(R"([{"name": "Alt", "gueltigBis": "28.02.2021", "medium": 2},
                              {"name": "Datei", "gueltigBis": "15.04.2021", "medium": 2},
                              {"name": "Stick", "gueltigBis": "01.01.2023", "medium": 1}])");
        expectCall(name, args, text, 1, assertion);
    }

    void damagedCertificateStore()
    {
        QCOMPARE(call("ElsterCertificateCount", "").text, QString("0"));
        writeCertificates(R"([{"name": "A", "gueltigBis": "01.01.2023", "medium": 2}, {"name": "B"}])");
        QCOMPARE(call("ElsterCertificateCount", "").text, QString("0"));
        QCOMPARE(call("ElsterCertificateIsZertifikatsdatei", "0").text, QString("0"));
    }

    void clientManagement()
    {
        MandantGlobal::setMandant(4711, true, true);
        QCOMPARE(call("getMandNr", "").text, QString("0"));
        QCOMPARE(call("mvHasPasswort", "").text, QString("0"));
        QCOMPARE(call("mvMandIsAktiv", "").text, QString("0"));
        QOR::Project::setCurrentModi(0x2000000);
        QCOMPARE(call("getMandNr", "").text, QString("4711"));
        QCOMPARE(call("mvHasPasswort", "").text, QString("1"));
        QCOMPARE(call("mvMandIsAktiv", "").text, QString("0"));
        MandantGlobal::setMandant(4711, false, false);
        QCOMPARE(call("mvMandIsAktiv", "").text, QString("1"));
        QCOMPARE(call("mvHasPasswort", "").text, QString("0"));
    }

    void caseId()
    {
        const Outcome first = call("generateUserFallId", "1");
        QCOMPARE(first.kind, 2);
        QVERIFY(first.text.startsWith("2020-"));
        QCOMPARE(call("generateUserFallId", "").text, first.text);   // kept with the case
        QCOMPARE(call("generateUserFallId", "3").text, first.text);  // owner 3 is the taxpayer
        const QString spouse = call("generateUserFallId", "Ehegatte").text;
        QVERIFY(!spouse.isEmpty());
        QVERIFY(spouse != first.text);
        QCOMPARE(GetVezavePtrGlobal(ProjektIndex::activeIndex())->value("Aa_[M]\\Aa0006_\\aa6_UserFallId").getText(), spouse);
    }

    void programState()
    {
        QCOMPARE(call("isPlanspielmodusAktiv", "").text, QString("0"));   // no main window
        QCOMPARE(call("isGlobalPlausiCheck", "").text, QString("0"));
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("isGlobalPlausiCheck", "Private", true);
        QCOMPARE(call("isGlobalPlausiCheck", "").text, QString("1"));

        QCOMPARE(call("isNewsAvailable", "").text, QString("0"));   // no news manager
        QFile feed(m_home.path() + "/news.xml");
        QVERIFY(feed.open(QIODevice::WriteOnly));
        feed.write("<news><item><id>1</id><title>Neu</title></item></news>");
        feed.close();
        QOR::NewsManager news(QString(), feed.fileName());
        QOR::GlobalNewsManager::setManager(&news);
        QCOMPARE(call("isNewsAvailable", "").text, QString("0"));
        QCOMPARE(call("isNewsLoading", "").text, QString("0"));
        news.load();
        QCOMPARE(call("isNewsAvailable", "").text, QString("1"));
        QOR::GlobalNewsManager::destroy();

        VenoIni* ini = VenoIni::getInstance();
        QCOMPARE(call("isNetworkSetup", "").text, QString("0"));
        ini->writeString("Netzwerk", "Server", "1");
        QCOMPARE(call("isNetworkSetupServer", "").text, QString("0"));   // a server outside a network installation
        ini->writeString("Netzwerk", "Netzwerkinstallation", "1");
        QCOMPARE(call("isNetworkSetup", "").text, QString("1"));
        QCOMPARE(call("isNetworkSetupServer", "").text, QString("1"));

        QCOMPARE(call("isElsterFormularInstalled", "").text, QString("0"));
        ini->writeString("ElsterFormular", "Programm", feed.fileName());
        QCOMPARE(call("isElsterFormularInstalled", "").text, QString("1"));

        rsMainWidgetFactory* f = rsMainWidgetFactory::getMainWidgetFactory();
        QVERIFY(f);
        QCOMPARE(call("isEmbeddedWizardOpen", "").text, QString("0"));
        f->setEmbeddedWizardOpen(true);
        QCOMPARE(call("isEmbeddedWizardOpen", "").text, QString("1"));
        f->setEmbeddedWizardOpen(false);
    }

    void receiptRetrieval()
    {
        rsOptionsGlobal::setComponent("COMPONENTSDB_OPTION_FEAT_VAST", false);
        QCOMPARE(call("needUpgradeForVaSt", "").text, QString("1"));
        rsOptionsGlobal::setComponent("COMPONENTSDB_OPTION_FEAT_VAST", true);
        QCOMPARE(call("needUpgradeForVaSt", "").text, QString("0"));

        Outcome o = call("notSupportedBelege", "");
        QCOMPARE(o.text, QString());
        QCOMPARE(o.kind, 2);
        auto* prt = GetVezavePtrGlobal(ProjektIndex::activeIndex())->Prt(true);
        prt->setLastVaStData(qorVaStDaten({"Lohnsteuerbescheinigung", "Riester-Zulage", "Kindergeld", "Riester-Zulage"}, 1),
                             false);
        o = call("notSupportedBelege", "");
        QCOMPARE(o.text, QString("Riester-Zulage, Kindergeld"));
        QCOMPARE(o.kind, 2);
    }

    void throughTheLanguage()
    {
        QCOMPARE(rs_execute("ElsterCertificateCount()==0 && !isNetworkSetup()"), 1);
        QCOMPARE(rs_execute("isPlanspielmodusAktiv() || getMandNr()>0"), 0);
    }
};

QTEST_GUILESS_MAIN(TestAssFuncDienste)
#include "tst_assfuncdienste.moc"
