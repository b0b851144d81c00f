// Developer commands 122-128: objections and annual returns from sample or JSON data. Bad files
// get their messages; a send is a test send only, with the test sender forced for it alone.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/elsterapidata.h"
#include "kcore20/elster/jahresvezavedata.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/zdate.h"
#include "kgui20/dataview/formviewer.h"
#include "kgui20/elster/qorelstercertificate.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/elstertestumgebung.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// Creates the missing folders first. The file is closed when the function ends, so its content is
// complete before a command reads it. A failing QVERIFY marks the test as failed but returns only
// from this helper; the caller goes on.
void writeText(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// The JSON of an income-tax data set of the year, as the test runs write it.
QByteArray returnJson(int year)
{
    ElsterAPI::Erklaerungsdatensatz d;
    d.jahr = year;
    d.besitzer = 1;
    d.steuernummer = QStringLiteral("2181508150");
    // The single field carries a name that the send test looks for in the sent XML.
    d.felder << ElsterAPI::ErklaerungFeld{QStringLiteral("Aa_[M]\\Aa0001_"), QStringLiteral("aa1_Vorname"), DatenTyp(QStringLiteral("Erika"))};
    return d.toJson(ElsterAPI::DatenartESt, QStringLiteral("ESt")).toUtf8();
}
// The default is 0, so a missing option and a stored 0 read the same.
int testSender() { return rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("ElsterTestversandAnwender"), QStringLiteral("Printer"), 0).toInt(); }
} // namespace

// Most tests drive debugHistory with a command id and an InteractionScript that holds the answers
// in the order the dialogs appear; the last one calls the front end directly. Results are read
// from the script's record of dialogs, from the viewer's list and from the files in the outbox.
// Each test creates its temporary home before the window, so the window is destroyed first.
class TestElsterDebug : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        rs_setAnyTest(true);
        testkit::freshIncomeTaxCase();
    }

    // Cancelled dialog, a folder in place of a file, a file that is not JSON, JSON of another
    // layout: the texts of the box, and nothing sent.
    void badFiles_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        // Empty content stands for the cancelled dialog; the path is then empty, hence nothing
        // after "Datei:" in the message.
        QTest::newRow("126 cancelled") << 126 << QByteArray() << "Datei ist nicht vorhanden. [Datei:]";
        // The content "/" is a marker of this test: badFiles then creates a folder under the
        // file's name.
        QTest::newRow("125 a folder") << 125 << QByteArray("/") << "Datei konnte leider nicht lesend geladen werden. [Datei:%1]";
        QTest::newRow("124 not JSON") << 124 << QByteArray("kein JSON") << "Beim Lesen der JSON-Daten ist ein Fehler aufgetreten: illegal value";
        // This is valid JSON, yet a number in place of the expected layout gets the same message
        // as text that is no JSON at all.
        QTest::newRow("127 other layout") << 127 << QByteArray("{\"felder\": 3}") << "Beim Lesen der JSON-Daten ist ein Fehler aufgetreten: illegal value";
        // An objection with an empty list of reasons counts as unreadable too, although its layout
        // is right.
        QTest::newRow("125 no reasons") << 125 << QByteArray("{\"besitzer\": 1, \"begruendungen\": []}")
                                        << "Beim Lesen der JSON-Daten ist ein Fehler aufgetreten: illegal value";
    }
    void badFiles()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString file = home.path() + QStringLiteral("/daten.json");
        // The path exists in this case but cannot be opened as a file, which leads to another
        // message than the cancelled dialog.
        if (content == "/")
            QDir().mkpath(file);
        else if (!content.isEmpty())
            writeText(file, content);
        testkit::InteractionScript script;
        // The first answer goes to the file dialog, the button to the error box; a null text
        // cancels the dialog.
        script.answerText(content.isEmpty() ? QString() : file).answerButton(0);
        w.debugHistory(id);
        QCOMPARE(script.asked().size(), 2);
        // Ids 124 and 125 ask for objection data, 126 and 127 for annual return data.
        QCOMPARE(script.asked().at(0).title, id < 126 ? QStringLiteral("Einspruch-Daten öffnen ...") : QStringLiteral("Jahresvezave-Daten öffnen ..."));
        QCOMPARE(script.last().title, QStringLiteral("Fehler"));
        // QString::arg warns when the text has no place marker, so the path is filled in only
        // where %1 stands.
        QCOMPARE(script.last().text, text.contains(QLatin1String("%1")) ? text.arg(file) : text);
        // The outbox folder may not have been created at all; a missing and an empty one both mean
        // that nothing was sent.
        QVERIFY(!QDir(QorPlatformApi::Folders::elsterOutbox()).exists() || QDir(QorPlatformApi::Folders::elsterOutbox()).isEmpty());
    }

    // 126 checks the data set of the file, not the open case: the year decides.
    void validateFromJson_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("text");
        QTest::newRow("2020") << 2020 << "Die Erklärung ist gültig.";
        QTest::newRow("2019, the return mode's year") << 2019 << "Die Erklärung ist gültig.";
        // 2021 lies one year above the accepted range and 2009 one below, so these two rows test
        // both limits.
        QTest::newRow("2021, after the component's year") << 2021 << "ELSTER nimmt Erklärungen für die Steuerjahre 2010 bis 2020 an, nicht für 2021.";
        QTest::newRow("2009, before its first") << 2009 << "ELSTER nimmt Erklärungen für die Steuerjahre 2010 bis 2020 an, nicht für 2009.";
    }
    void validateFromJson()
    {
        QFETCH(int, year);
        QFETCH(QString, text);
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString file = home.path() + QStringLiteral("/erklaerung.json");
        writeText(file, returnJson(year));
        testkit::InteractionScript script;
        script.answerText(file).answerButton(0);
        w.debugHistory(126);
        QCOMPARE(script.asked().size(), 2);
        // The box may say more than the expected sentence, so containing it is enough; on failure
        // the full text is printed.
        QVERIFY2(script.last().text.contains(text), qPrintable(script.last().text));
    }

    // 122 previews the sample objection with its three reasons.
    void sampleObjectionPreview()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // The list of shown forms is shared by the whole process; without clearing, earlier
        // previews would count below.
        QOR::FormViewer::clearShown();
        testkit::InteractionScript script;
        script.answerButton(0);
        w.debugHistory(122);
        QCOMPARE(QOR::FormViewer::shown().size(), 1);
        QCOMPARE(QOR::FormViewer::shown().first().title, QStringLiteral("ELSTER-Vorschau Einspruch"));
        QCOMPARE(QOR::FormViewer::shown().first().titles.size(), 1);
    }

    // 128 sends the file's return as a test with the certificate the user picks, the test sender
    // back at its value afterwards, and prints on "JSON-TestPrinter" only when the send went
    // through.
    void sendFromJsonIsATestSend_data()
    {
        QTest::addColumn<QString>("failure");
        // An empty text means a send that succeeds; otherwise the text is both the injected
        // failure and what the last box must contain.
        QTest::newRow("sent") << QString();
        QTest::newRow("send fails") << QStringLiteral("Der ELSTER-Server antwortet nicht.");
    }
    void sendFromJsonIsATestSend()
    {
        QFETCH(QString, failure);
        testkit::TempHome home;
        rsDroMainWindow w;
        testkit::writeElsterTestumgebung(home.path(), QStringLiteral("konto"), QStringLiteral("geheim"));
        const QString certificate = home.path() + QStringLiteral("/elster.test/test-vast-soft-pse2.pfx");
        const QString file = home.path() + QStringLiteral("/erklaerung.json");
        writeText(file, returnJson(2020));
        // A known start value, so the check after the command can tell that the forced test sender
        // was taken back.
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("ElsterTestversandAnwender"), QStringLiteral("Printer"), 0);
        if (!failure.isEmpty())
            qorElsterTaxCore::setFailure(QStringLiteral("send"), {failure});
        testkit::InteractionScript script;
        // The order matters: the data file, the certificate, then the text asked for after it.
        // Only a failing send needs a button as well, for its error box.
        script.answerText(file).answerText(certificate).answerText(QStringLiteral("123456"));
        if (!failure.isEmpty())
            script.answerButton(0);
        w.debugHistory(128);
        // Cleared before the first check, since a failing check leaves the function and the
        // injected failure would reach later tests.
        qorElsterTaxCore::clearFailures();
        // A dialog the script did not foresee would count here.
        QCOMPARE(script.unexpected(), 0);
        // Holds for both rows: the test sender must return to 0 after a failed send too.
        QCOMPARE(testSender(), 0);
        const QStringList sent = QDir(QorPlatformApi::Folders::elsterOutbox()).entryList({QStringLiteral("Erklaerung_*.xml")});
        QFile printed(QorPlatformApi::Folders::elsterOutbox() + QStringLiteral("/Druck.pdf"));
        // After a failed send neither an XML file nor a print may exist.
        if (!failure.isEmpty()) {
            QVERIFY(script.last().text.contains(failure));
            QVERIFY(sent.isEmpty());
            QVERIFY(!printed.exists());
            return;
        }
        QCOMPARE(sent.size(), 1);
        QFile xml(QorPlatformApi::Folders::elsterOutbox() + QLatin1Char('/') + sent.first());
        QVERIFY(xml.open(QIODevice::ReadOnly));
        const QByteArray bytes = xml.readAll();
        QVERIFY(bytes.contains("testfall=\"1\""));
        // The name comes from the JSON file, which shows that its data went into the send.
        QVERIFY(bytes.contains("Erika"));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // A PDF file begins with this signature, so an empty or otherwise broken print is noticed.
        QVERIFY(printed.readAll().startsWith("%PDF"));
    }

    // Outside test mode and developer builds the front end refuses a test send.
    void testSendRefusedOutsideDeveloperMode()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QJsonParseError error{};
        qorElsterJahresvezaveData data(QList<ElsterAPI::JahresvezaveData>{ElsterAPI::JahresvezaveData::fromJson(QString::fromUtf8(returnJson(2020)), error)},
                                       GetVezavePtrGlobal(ProjektIndex::activeIndex()), 3);
        data.setDataCollected(true);
        qorElsterTaxGui gui(&w);
        testkit::InteractionScript script;
        script.answerButton(0);
        // Test mode is off for this one call only and comes back before the first check, which
        // could leave the function early.
        rs_setAnyTest(false);
        const bool sent = gui.send(data, qorElsterCertificate(), true, false, true);
        rs_setAnyTest(true);
        QVERIFY(!sent);
        // Only the refusal is shown: the call passes a default-constructed certificate, and still
        // no dialog asks for one.
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().text, QStringLiteral("Ein Testversand ist nur im Testmodus oder in einer Entwicklerversion möglich."));
        // The pattern has no extension, so any file of a return would be found, not just the XML.
        QVERIFY(QDir(QorPlatformApi::Folders::elsterOutbox()).entryList({QStringLiteral("Erklaerung_*")}).isEmpty());
    }
};

QTEST_MAIN(TestElsterDebug)
#include "tst_elsterdebug.moc"
