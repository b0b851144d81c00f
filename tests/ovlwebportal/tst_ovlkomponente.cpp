// One exchange with the portal component, against the fake component in the program's folder.
#include "portalfixture.h"
#include "kcore20/parser/replacedefbase.h"
#include <QTextCodec>
#include <QtTest>

namespace {
const QByteArray kMember = "<?xml version=\"1.0\"?><MGListe><MG><MGNr>4711</MGNr></MG></MGListe>";
}

class TstOvlKomponente : public QObject
{
    Q_OBJECT
    std::unique_ptr<PortalFixture> m_fx;

    bool call(const QString& action, const QString& request, QString& answer, QString& error, bool neu = false)
    {
        OvlWebPortal portal;
        return portal.callOvlWebPortal(action, request, answer, error, neu);
    }

private slots:
    void init()
    {
        m_fx.reset(new PortalFixture);
        QVERIFY(m_fx->installComponent());
    }
    void cleanup() { m_fx.reset(); }

    void notInstalled()
    {
        QFile::remove(m_fx->exeDir() + "/OVLWebPortal.exe");
        QString answer = "old", error;
        QVERIFY(!call("MGExport", "x", answer, error));
        QCOMPARE(error, rs_replaceMacroText(QStringLiteral("Die Komponente zum Zugriff auf das $TR(OVL WebPortal) ist nicht installiert.")));
        QVERIFY(answer.isEmpty());
        QVERIFY(m_fx->exchangeFiles().isEmpty());
    }

    // The command line in its order, the password only on standard input, the request file in
    // Windows-1252 with CR LF, and no exchange file left behind.
    void commandLineAndRequest()
    {
        m_fx->answer(0, kMember);
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 4), QTime(14, 25, 30, 123)));
        OvlWebPortal portal;
        QString answer, error;
        const QString request = QStringLiteral("<MGListe>\n   <MG>\n      <NName><![CDATA[Müller]]></NName>\n   </MG>\n</MGListe>\n");
        QVERIFY2(portalCall(portal, "geheim pw", "MGImport", request, answer, error, true), qPrintable(error));
        QCOMPARE(answer, QString::fromLatin1(kMember));
        const QString home = QDir(m_fx->homeDir()).absolutePath();
        QCOMPARE(m_fx->call(1), (QStringList{"-a", "MGImport", "-b", "BST 12", "-i", home + "/ovlwebportal142530123request.xml", "-o",
                                             home + "/ovlwebportal142530123answer.xml", "-n", "stdin:geheim pw"}));
        QCOMPARE(m_fx->request(1), QByteArray("<MGListe>\r\n   <MG>\r\n      <NName><![CDATA[M\xfcller]]></NName>\r\n   </MG>\r\n</MGListe>\r\n"));
        QVERIFY(m_fx->exchangeFiles().isEmpty());
    }

    void loggingKeepsFiles()
    {
        m_fx->answer(0, kMember);
        rsOptionsGlobal::getInstance()->updateOptionData("OVLWebPortalLogging", QString(), 1);
        QString answer, error;
        QVERIFY(call("MGExport", QString(), answer, error));
        const QStringList args = m_fx->call(1);
        QCOMPARE(args.at(8), QStringLiteral("-l"));
        QCOMPARE(args.at(9), QDir(m_fx->homeDir()).absolutePath() + "/ovlwebportal.log");
        QCOMPARE(args.size(), 11);   // no "-n", then the stdin line
        QCOMPARE(m_fx->exchangeFiles().size(), 2);
        QCOMPARE(m_fx->request(1), QByteArray());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        // The program's own texts come expanded; the portal's as they came.
        const QString k = rs_replaceMacroText(QStringLiteral("Die Komponente zum Zugriff auf das $TR(OVL WebPortal) "));
        const QString a = rs_replaceMacroText(QStringLiteral("Die Antwort des $TR(OVL WebPortal) "));
        QTest::newRow("crash") << QByteArray("crash") << kMember << k + "wurde unerwartet beendet.";
        QTest::newRow("hang") << QByteArray("hang") << kMember << k + "antwortet nicht.";
        QTest::newRow("no answer file") << QByteArray("none") << QByteArray() << a + "konnte nicht geöffnet werden.";
        QTest::newRow("empty answer") << QByteArray("empty") << QByteArray() << a + "ist leer.";
        QTest::newRow("broken answer") << QByteArray() << QByteArray("<MGListe><MG>") << a + "konnte nicht gelesen werden.";
        QTest::newRow("portal ERROR") << QByteArray() << QByteArray("<R><ERROR>Login falsch</ERROR><Err><Msg>x</Msg></Err></R>")
                                      << "Login falsch\nx";
        QTest::newRow("two messages") << QByteArray() << QByteArray("<R><Err><Msg>Erstens</Msg><Msg>Zweitens</Msg></Err></R>")
                                      << "Erstens\nZweitens";
    }
    void failures()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        m_fx->mode(0, mode);
        m_fx->answer(0, answer);
        OvlWebPortal::setTimeouts(5000, 1500);
        QString got, err;
        QVERIFY(!call("MGExport", "<MGListe/>", got, err));
        QCOMPARE(err, error);
        QVERIFY(m_fx->exchangeFiles().isEmpty());
    }

    void errWithoutMessagesSucceeds()
    {
        m_fx->answer(0, "<R><Err/><MG><MGNr>1</MGNr></MG></R>");
        QString answer, error;
        QVERIFY(call("MGExport", QString(), answer, error));
        QVERIFY(error.isEmpty());
        QCOMPARE(OvlWebPortal::parseMemberList(answer).size(), 1);
    }

    // The XML declaration names the answer's encoding; without one it is Windows-1252.
    void answerEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("default") << QByteArray("<MG><NName>M\xfcller</NName></MG>\r\n");
        QTest::newRow("declared utf-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MG><NName>M\xc3\xbcller</NName></MG>");
        QTest::newRow("declared latin") << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><MG><NName>M\xfcller</NName></MG>");
        QTest::newRow("utf-8 mark") << QByteArray("\xef\xbb\xbf<MG><NName>M\xc3\xbcller</NName></MG>");
    }
    void answerEncoding()
    {
        QFETCH(QByteArray, bytes);
        m_fx->answer(0, bytes);
        QString answer, error;
        QVERIFY2(call("MGExport", QString(), answer, error), qPrintable(error));
        QVERIFY(!answer.contains('\r'));
        QCOMPARE(OvlWebPortal::parseMemberList(answer).value(0).value("NName"), QString::fromUtf8("Müller"));
    }

private:
    static bool portalCall(OvlWebPortal& portal, const QString& pw, const QString& action, const QString& request, QString& answer,
                           QString& error, bool neu)
    {
        portal.setZugang(QStringLiteral("BST 12"), pw);
        return portal.callOvlWebPortal(action, request, answer, error, neu);
    }
};

QTEST_MAIN(TstOvlKomponente)
#include "tst_ovlkomponente.moc"
