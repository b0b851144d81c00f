// The test sends of the calculation test against the local ELSTER service and the test server's
// dispatch service: the sends of a joint and of a separate filing, the test values kept out of
// the options store (during the run too), the pending wait on the test clock, the advance
// return, and the choice of returns by program mode.
#include "vezave/assfunc.h"
#include "mainapp/testmode/venoelstertest.h"
#include "mainapp/testmode/venotest.h"
#include "elstertestcase.h"
#include "kbae20/va0000_.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionobserver.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kcore20/program/project.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "qorplatformapi512/clock.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "QorSdkCore/wholefilewriter.h"
#include "testkit/elstertestumgebung.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QSettings>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {
const QString kAccount = QStringLiteral("testkonto@testumgebung.invalid");
const QString kPassword = QStringLiteral("Geheim-Testpasswort-4711");
const QString kPrinter = QStringLiteral("Printer");

int logCount(const QString& part)
{
    int n = 0;
    for (const QString& l : testkit::logLines())
        n += l.contains(part) ? 1 : 0;
    return n;
}

QStringList errorLines()
{
    QStringList out;
    for (const QString& l : testkit::logLevels())
        if (l.startsWith(QLatin1String("E ")) || l.startsWith(QLatin1String("F ")))
            out << l;
    return out;
}

// The user's own values before a run; the sends must leave each of them as it was.
const QList<QPair<QString, QVariant>> kUser{
    {QStringLiteral("ElsterSigSelectionPIN"), QStringLiteral("246810")}, {QStringLiteral("HerstellerID"), QStringLiteral("135791")},
    {QStringLiteral("ElsterSigPath"), QStringLiteral("/home/nutzer/mein-zertifikat.pfx")}, {QStringLiteral("ElsterSigArt"), 1},
    {QStringLiteral("Abgabeart"), 3}, {QStringLiteral("AuswahlStpfl"), true}, {QStringLiteral("AuswahlGatte"), true},
    {QStringLiteral("ElsterBescheidrueck"), true}, {QStringLiteral("ElsterTestversandAnwender"), 0},
    {QStringLiteral("DisableNewYearCheck"), 0}, {QStringLiteral("ERiCSchemaValidierung"), 0}};

QStringList snapshot()
{
    QStringList out;
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    for (const auto& k : kUser)
        out << k.first + QLatin1Char('=') + o->getOptionString(k.first, kPrinter);
    out << QStringLiteral("MITWIRK=") + o->getOptionString(QStringLiteral("MITWIRK_ANGEHOERIGER_VEZAVEBERATENDER_BERUFE"), QString());
    return out;
}

int filings(int kind, QorServices::BesitzerType owner)
{
    return AbgabeContainer().getSortedAbgabeList(qorAbgabeDaten::Vorgangstyp(kind), owner, true).size();
}

// The options store as a restart would find it: the file on disk.
QString storedText()
{
    rsOptionsGlobal::getInstance()->sync();
    QFile f(rsOptionsGlobal::getInstance()->fileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestElsterSends : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    QString m_root, m_case, m_accountId;

    void prepare(bool spouses, int modes = 0x10037)
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(modes);
        rs_setAnyTest(true);
        m_root = m_home->path() + QStringLiteral("/faelle");
        QDir().mkpath(m_root);
        rs_initTellumarParameter({QStringLiteral("tellumar"), QStringLiteral("-TEST=Regression"), QStringLiteral("-TESTDATAROOTDIR=") + m_root});
        m_accountId = testkit::writeElsterTestumgebung(m_root, kAccount, kPassword);
        QString why;
        QVERIFY2(elstertestcase::build(m_accountId, spouses, &why), qPrintable(why));
        if (spouses) {
            elstertestcase::setValue(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_abweichenderFName"), DatenTyp("Muster"));
            elstertestcase::setValue(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_IdentifikationsnummerOhneFormatierungString"), DatenTyp("98765432106"));
        }
        m_case = m_root + QStringLiteral("/fall.tl20");
        QCOMPARE(DateiFabrik::save(m_case, ProjektIndex::activeIndex(), false), 0);
        rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
        for (const auto& k : kUser)
            o->updateOptionData(k.first, kPrinter, k.second);
        o->updateOptionData(QStringLiteral("MITWIRK_ANGEHOERIGER_VEZAVEBERATENDER_BERUFE"), QString(), true);
        rs_setTestSubMode(QStringLiteral("Calculation"));
        QorPlatformApi::LogSink::clear();
    }

    // Samples of the person choice whenever an option changes, with the filings made so far.
    struct Sample
    {
        int first, second;
        QString stpfl, gatte;
    };
    QList<Sample> m_samples;
    QMetaObject::Connection watch(int kind)
    {
        m_samples.clear();
        const int first = filings(kind, QorServices::BesitzerStpfl);
        const int second = filings(kind, QorServices::BesitzerEhegatte);
        return connect(rsOptionsGlobal::getOptionObserver(), &rsOptionObserver::optionsDataChanged, this, [this, kind, first, second] {
            rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
            m_samples << Sample{filings(kind, QorServices::BesitzerStpfl) - first, filings(kind, QorServices::BesitzerEhegatte) - second,
                                o->getOptionString(QStringLiteral("AuswahlStpfl"), kPrinter),
                                o->getOptionString(QStringLiteral("AuswahlGatte"), kPrinter)};
        });
    }

private slots:
    // As the program's start registers them: the printed forms' conditions call the program's functions.
    void initTestCase() { AssiUserParserfunction::registerSet(); }
    void cleanup()
    {
        qorElsterTaxCore::clearFailures();
        qorKXATaxCore::setPendingAnswers(-1);
        for (const char* op : {"validate", "kxaSend", "kxaGetStatus", "kxaGetSendResult"})
            qorKXATaxCore::setFailure(QLatin1String(op), 0);
        QorPlatformApi::Clock::setFixed(QDateTime());
        rsCloudAccessManager::getInstance()->getCloudServers()->setServer(rsCloudServers::ServerProduktion);
        rs_setAnyTest(false);
        m_home.reset();
    }

    // Five sends per person in three blocks, each a test filing in the outbox with its print;
    // the user's options come back, the test values never reach the store, during the run
    // neither; with separate returns the person choice names the person while its sends run.
    void annualSends_data()
    {
        QTest::addColumn<bool>("spouses");
        QTest::addColumn<int>("sends");
        QTest::newRow("gemeinsam") << false << 5;
        QTest::newRow("getrennt") << true << 10;
    }
    void annualSends()
    {
        QFETCH(bool, spouses);
        QFETCH(int, sends);
        prepare(spouses);
        const QStringList before = snapshot();
        const QorServices::BesitzerType lastOwner = spouses ? QorServices::BesitzerEhegatte : QorServices::BesitzerBeide;
        const int filedBefore = filings(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl) + filings(qorAbgabeDaten::ElsterAbgabe, lastOwner);
        const int outboxBefore = QDir(QorPlatformApi::Folders::elsterOutbox()).entryList({QStringLiteral("Erklaerung_*.xml")}).size();
        QStringList storeDuring;
        const QMetaObject::Connection c = watch(qorAbgabeDaten::ElsterAbgabe);
        const QMetaObject::Connection store = connect(rsOptionsGlobal::getOptionObserver(), &rsOptionObserver::optionsDataChanged, this,
                                                      [&storeDuring] {
                                                          if (storeDuring.size() < 40)
                                                              storeDuring << storedText();
                                                      });
        runElsterTestSends(nullptr);
        disconnect(c);
        disconnect(store);

        QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
        QCOMPARE(logCount(QStringLiteral("try qorElsterTaxCore::send")), sends);
        QCOMPARE(logCount(QStringLiteral("try qorElsterTaxCore::print")), sends);
        QCOMPARE(filings(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl) + filings(qorAbgabeDaten::ElsterAbgabe, lastOwner) - filedBefore, sends);
        QCOMPARE(QDir(QorPlatformApi::Folders::elsterOutbox()).entryList({QStringLiteral("Erklaerung_*.xml")}).size() - outboxBefore, sends);
        const qorAbgabeDaten last = AbgabeContainer().getLastAbgabe(qorAbgabeDaten::ElsterAbgabe, spouses ? QorServices::BesitzerEhegatte
                                                                                                           : QorServices::BesitzerBeide);
        QVERIFY(last.isTestversand());
        QVERIFY(QDir(QorPlatformApi::Folders::writableHome() + QStringLiteral("/ELSTER-Ausdruck")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() >= sends);
        QCOMPARE(snapshot(), before);
        QVERIFY(!storeDuring.isEmpty());
        const ElsterTestEnvironment env = ElsterTestEnvironment::read();
        for (const QString& text : storeDuring + QStringList{storedText()}) {
            QVERIFY(!text.contains(env.pin));
            QVERIFY(!text.contains(testkit::elsterTestHerstellerId()));
            QVERIFY(!text.contains(QStringLiteral("test-vast-soft-pse2")));
        }
        for (const QString& l : testkit::logLines())
            QVERIFY2(!l.contains(env.pin), qPrintable(l));
        // A restart: the run's values are gone, the user's are there.
        rsOptionsGlobal::reload();
        QCOMPARE(snapshot(), before);
        if (spouses) {
            int inFirst = 0, inSecond = 0;
            for (const Sample& s : m_samples) {
                if (s.first > 0 && s.first < 5 && s.second == 0) {
                    ++inFirst;
                    QCOMPARE(s.stpfl + s.gatte, QStringLiteral("truefalse"));
                } else if (s.second > 0 && s.second < 5) {
                    ++inSecond;
                    QCOMPARE(s.stpfl + s.gatte, QStringLiteral("falsetrue"));
                }
            }
            QVERIFY(inFirst > 0 && inSecond > 0);
        }
    }

    // Without authentication the first and the fourth send go unsigned as "Abgabeart" 2; a mode
    // outside the income-tax modes sends only the third block; a failing send writes the core's
    // lines and no general line; the receipt check of a send without returns logs an error.
    void sendVariants_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("line");
        QTest::newRow("Feststellung") << "gef" << 1 << "";
        QTest::newRow("Versand scheitert") << "fail" << 5 << "Testfehler beim Senden";
        QTest::newRow("Druck scheitert") << "print" << 5 << "Testfehler beim Druck";
    }
    void sendVariants()
    {
        QFETCH(QString, variant);
        QFETCH(int, sends);
        QFETCH(QString, line);
        prepare(false, variant == QLatin1String("gef") ? 0x8 : 0x10037);
        if (variant == QLatin1String("gef")) {
            QOR::Project::setCurrentModi(0x8);
            elstertestcase::setValue(QStringLiteral("Ad_[M]\\Ad0031_[0]\\ad31_StNr"), DatenTyp("93/815/08152"));
            // A partnership of two with its profit: a declaration with something to declare.
            elstertestcase::setValue(QStringLiteral("Gef_[M]\\Gef0001_\\gef1_Gewinn"), DatenTyp(EuroType::fromCent(5000000)));
            for (int i = 0; i < 2; ++i) {
                const QString p = QStringLiteral("Gef_[M]\\Gef0002_[%1]\\").arg(i);
                elstertestcase::setValue(p + QStringLiteral("gef2_Name"), DatenTyp(i ? "Bert" : "Anna"));
                elstertestcase::setValue(p + QStringLiteral("gef2_Zaehler"), DatenTyp(1));
                elstertestcase::setValue(p + QStringLiteral("gef2_Nenner"), DatenTyp(2));
            }
        } else if (variant == QLatin1String("fail")) {
            qorElsterTaxCore::setFailure(QStringLiteral("send"), {QStringLiteral("Testfehler beim Senden")});
        } else {
            qorElsterTaxCore::setFailure(QStringLiteral("print"), {QStringLiteral("Testfehler beim Druck")});
        }
        const QStringList before = snapshot();
        runElsterTestSends(nullptr);
        QCOMPARE(logCount(QStringLiteral("try qorElsterTaxCore::send")), sends);
        QCOMPARE(snapshot(), before);
        if (line.isEmpty()) {
            QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(logCount(line), sends);
        QCOMPARE(logCount(QStringLiteral("verlief fehlerhaft.")), 0);
        if (variant == QLatin1String("print"))
            QCOMPARE(logCount(QStringLiteral("Elster-Druckpaket nicht vorhanden.")), sends);
    }

    // The dispatch service answers pending so many times: the wait logs each try and ends at
    // the service's answer, or stops after 45 tries, on the test clock without real waiting.
    void kxaPending_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("filed");
        const QString p = QStringLiteral("qorKXATaxCore::kxaSend() mit qorKXAJahresvezaveData ");
        QTest::newRow("zweimal ausstehend") << 2 << 3 << QStringList{p + "pending 1. try", p + "pending 2. try", p + "pending end at 3. try"} << true;
        QTest::newRow("sofort fertig mit Status 0") << 0 << 0 << QStringList{p + "pending end at 1. try"} << true;
        QTest::newRow("45 mal ausstehend")
            << 45 << 3
            << QStringList{p + "pending 45. try", p + "pending wait stopped after 45 tries.",
                           "qorKXATaxCore::kxaGetSendResult() nicht möglich weil Status fehlerhaft QOR::KXAErrorCode = 7,QOR::KXADatenEntry::Status = 2",
                           p + "verlief fehlerhaft: QOR::KXAErrorCode = 7"}
            << false;
        QTest::newRow("Status mit Fehler") << 1 << 4 << QStringList{"Status hat Fehler: QOR::KXADatenEntry::Status = 4"} << false;
    }
    void kxaPending()
    {
        QFETCH(int, pending);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        QFETCH(bool, filed);
        prepare(false);
        elstertestcase::setValue(QStringLiteral("Ad_[M]\\Ad0031_[0]\\ad31_StNr"), DatenTyp("93/815/08152"));
        const QDateTime start(QDate(2021, 4, 1), QTime(8, 0));
        QorPlatformApi::Clock::setFixed(start);
        qorKXATaxCore::setPendingAnswers(pending, QOR::KXADatenEntry::Status(status));
        const QStringList before = snapshot();
        const int kxaBefore = filings(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerBeide);
        runKxaTestSends(m_case);
        for (const QString& l : lines)
            QVERIFY2(logCount(l) == 2, qPrintable(l + QLatin1Char('\n') + testkit::logLines().join(QLatin1Char('\n'))));
        // Two sends, each waiting one second per pending answer (at most 45); a filed one is then
        // checked, its document store seven times a second apart.
        QCOMPARE(start.msecsTo(QorPlatformApi::Clock::now()), qint64(2 * qMin(pending, 45) * 1000 + (filed ? 2 * 7000 : 0)));
        QCOMPARE(filings(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerBeide) - kxaBefore, 2);
        // The dispatch's record names the return's tax number, by which its notice is matched.
        QCOMPARE(AbgabeContainer().getLastAbgabe(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerBeide)
                     .getElsterVezavenummer().remove(QRegularExpression(QStringLiteral("\\D"))),
                 QStringLiteral("9381508152"));
        const QOR::KXADaten record = GetVezavePtrGlobal(ProjektIndex::activeIndex())->Prt()->getKXAVersandData(QorServices::BesitzerBeide);
        QCOMPARE(record.isAbgegeben(), filed);
        if (filed)
            QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
        QCOMPARE(logCount(QStringLiteral("try qorElsterTaxCore::print")), filed ? 2 : 0);
        QCOMPARE(snapshot(), before);
        QVERIFY(!rsCloudAccessManager::getInstance()->isLoggedIn());
    }

    // Both spouses: two sends each, the person choice set while a person's sends run and the
    // user's values after; the login file names only the test server.
    void kxaSpouses()
    {
        prepare(true);
        const QStringList before = snapshot();
        const QMetaObject::Connection c = watch(qorAbgabeDaten::ElsterAbgabeKXA);
        runKxaTestSends(m_case);
        disconnect(c);
        QVERIFY2(errorLines().isEmpty(), qPrintable(errorLines().join(QLatin1Char('\n'))));
        QCOMPARE(logCount(QStringLiteral("try qorKXATaxCore::kxaSend")), 4);
        QCOMPARE(filings(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerStpfl), 2);
        QCOMPARE(filings(qorAbgabeDaten::ElsterAbgabeKXA, QorServices::BesitzerEhegatte), 2);
        int inFirst = 0, inSecond = 0;
        for (const Sample& s : m_samples) {
            if (s.first == 1 && s.second == 0) {
                ++inFirst;
                QCOMPARE(s.stpfl + s.gatte, QStringLiteral("truefalse"));
            } else if (s.first == 2 && s.second == 1) {
                ++inSecond;
                QCOMPARE(s.stpfl + s.gatte, QStringLiteral("falsetrue"));
            }
        }
        QVERIFY(inFirst > 0 && inSecond > 0);
        QCOMPARE(snapshot(), before);
    }

    // The login file beside the case: missing, or naming a server outside the test environment,
    // sends nothing and leaves the options as they were; the password is never logged.
    void kxaLogin_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::newRow("fehlt") << QString() << "no login info found. expected path:";
        QTest::newRow("Produktion") << "konto = %1\npassword = %2\nserver = produktion\n" << "cloud login failed";
        QTest::newRow("falsches Passwort") << "konto = %1\npassword = falsch\nserver = test\n" << "cloud login failed";
    }
    void kxaLogin()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        prepare(false);
        const QString login = m_root + QStringLiteral("/zelm.info");
        if (file.isEmpty())
            QVERIFY(QFile::remove(login));
        else
            QVERIFY(QOR::WholeFileWriter::writeAll(login, QString(file).replace(QLatin1String("%1"), kAccount).replace(QLatin1String("%2"), kPassword).toUtf8()));
        const QStringList before = snapshot();
        runKxaTestSends(m_case);
        QCOMPARE(logCount(line), 1);
        QCOMPARE(logCount(QStringLiteral("try qorKXATaxCore::kxaSend")), 0);
        QCOMPARE(snapshot(), before);
        QVERIFY(!rsCloudAccessManager::getInstance()->isLoggedIn());
        for (const QString& l : testkit::logLines())
            QVERIFY(!l.contains(kPassword));
    }

    // The sub-tests of the calculation test: the check wins over the sends, the options of a
    // test filing last for the dispatch only, the VAT advance returns of the case are each
    // checked or sent, and a mode without ELSTER filing warns.
    void subTests_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("subMode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("count");
        QTest::newRow("Prüfung vor Versand") << 0x1 << "Calculation.ElsterCheckOhne.ElsterCheckVersand" << "try qorElsterTaxCore::preview" << 1;
        QTest::newRow("ELSTER-Versand") << 0x1 << "Calculation.ElsterCheckVersand.Testzeitpunkt-SILVESTERPLUS" << "try qorElsterTaxCore::send" << 5;
        QTest::newRow("KXA-Versand") << 0x1 << "Calculation.ElsterCheckKXAVersand" << "try qorKXATaxCore::kxaSend" << 2;
        QTest::newRow("Voranmeldungen geprüft") << 0x20000 << "Calculation.ElsterCheckOhne" << "try qorElsterTaxCore::validate" << 3;
        QTest::newRow("Voranmeldungen gesendet") << 0x20000 << "Calculation.ElsterCheckVersand" << "Umsatzsteuer-Voranmeldung übermittelt" << 3;
        QTest::newRow("Voranmeldungen nicht per KXA") << 0x20000 << "Calculation.ElsterCheckKXAVersand" << "try " << 0;
        QTest::newRow("EÜR ohne Voranmeldungen") << 0x200 << "Calculation.ElsterCheckOhne" << "try qorElsterTaxCore::preview" << 1;
        QTest::newRow("Zusatzmodul") << 0x100000 << "Calculation.ElsterCheckOhne" << "try qorElsterTaxCore::validate" << 2;
        QTest::newRow("Fahrtenbuch") << 0x4000000 << "Calculation.ElsterCheckVersand" << "CALC_elster_versand wird für dieses Modul nicht unterstützt." << 1;
    }
    void subTests()
    {
        QFETCH(int, mode);
        QFETCH(QString, subMode);
        QFETCH(QString, line);
        QFETCH(int, count);
        prepare(false, 0x10037 | mode);
        QOR::Project::setCurrentModi(mode);
        if (mode == 0x20000) {
            // Two monthly returns and the quarterly one; the first has its return already.
            Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
            v->GetDB(QStringLiteral("Va_[M]\\Va0010_[0]\\Va0000_"));
            v->GetDB(QStringLiteral("Va_[M]\\Va0010_[1]"));
            v->GetDB(QStringLiteral("Va_[M]\\Va0031_"));
        } else if (mode == 0x100000) {
            // The add-on module's returns are the items of count 16 only.
            Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
            v->GetDB(QStringLiteral("Zmm_[M]\\Va0020_[0](16)"));
            v->GetDB(QStringLiteral("Zmm_[M]\\Va0020_[1](16)"));
            v->GetDB(QStringLiteral("Zmm_[M]\\Va0020_[2](3)"));
        }
        QOR::global::rs_setTestFlags(0x4000);
        VenoIni::writeInt(QStringLiteral("TestFlags"), 0x4000, true);
        rs_setTestSubMode(subMode);
        QVariantList dates;
        const QMetaObject::Connection c = connect(rsOptionsGlobal::getOptionObserver(), &rsOptionObserver::optionsDataChanged, this, [&dates] {
            dates << rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("ElsterDateForTesting"), kPrinter);
        });
        const QStringList before = snapshot();
        runElsterCheckSubTests(m_case);
        disconnect(c);
        QCOMPARE(logCount(line), count);
        if (subMode.endsWith(QLatin1String("ElsterCheckVersand.ElsterCheckOhne")) || subMode.contains(QLatin1String("Ohne.")))
            QCOMPARE(logCount(QStringLiteral("try qorElsterTaxCore::send")), 0);
        QCOMPARE(snapshot(), before);
        QCOMPARE(QOR::global::rs_getTestFlags(), 0ul);
        QCOMPARE(VenoIni::getInstance()->readInt(QStringLiteral("TestFlags"), -1), 0x4000);
        QVERIFY(!rsOptionsGlobal::getInstance()->hasOption(QStringLiteral("ElsterDateForTesting"), kPrinter));
        QCOMPARE(dates.contains(QVariant(QDate(2020, 12, 31))), subMode.contains(QLatin1String("SILVESTERPLUS")));
        if (mode == 0x200) {
            // The EÜR's data type was the last one asked for.
            FormularTypeBase* contents = EPA(ProjektIndex::activeIndex())->getFInhalt(false);
            QCOMPARE(contents->flags() & 0x78000000ul, 0x40000000ul);
        }
    }
};

QTEST_MAIN(TestElsterSends)
#include "tst_elstersends.moc"
