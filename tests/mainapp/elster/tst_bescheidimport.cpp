#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "testkit/testkit.h"
#include <QTextCodec>
#include <QtTest>

namespace {
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
int stored(Vezave* v = active())
{
    Losst_* l = v ? v->Losst() : nullptr;
    return l && l->getListe(0) ? l->getListe(0)->GetListe()->size() : 0;
}
const QByteArray DataSet = "# Bescheid 2020\nStNr=9181081508155\nZeitstempel=2021-05-04T10:00:00\n"
                           "Bescheiddatum=2021-05-03\nESt.Festsetzung=1234.00\n";
// Qt's own text for the syntax error of a JSON text.
QString qtError(const QByteArray& bytes)
{
    QJsonParseError e;
    QJsonDocument::fromJson(bytes, &e);
    return e.errorString();
}
} // namespace

class TstBescheidImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;
    // Runs a command as the ribbon entry does.
    void command(int id)
    {
        rsCommandEvt evt(id);
        m_win->command(&evt);
    }


    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_home->path() + "/" + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1);
        m_win.reset(new rsDroMainWindow);
    }
    void cleanup()
    {
        QTextCodec::setCodecForLocale(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // A data set is stored and reported by how it was read; an unreadable one keeps its text.
    void dataSetImport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("latin1Default");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("read at once") << DataSet << false << "ELSTER-Bescheiddatensatz wurde importiert." << false;
        QTest::newRow("read only as UTF-8") << QByteArray("\xEF\xBB\xBF") + DataSet << true
                                            << "ELSTER-Bescheiddatensatz wurde importiert." << false;
        QTest::newRow("not readable") << QByteArray("StNr=1\nkeine Zeile\n") << false
                                      << "ELSTER-Bescheiddatensatz wurde mit Fehlern importiert." << true;
    }
    void dataSetImport()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, latin1Default);
        QFETCH(bool, errorBox);
        if (latin1Default)
            QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        const QString path = write("bescheid.001", bytes);
        testkit::InteractionScript s;
        s.answerText(path).answerButton(0).answerButton(0);
        command(25649);
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), errorBox ? 3 : 2);
        if (errorBox)
            QVERIFY(s.asked().at(1).text.contains("Zeile 2"));
        QTEST(s.asked().last().text, "note");
        QCOMPARE(stored(), 1);
        const ElsterBDS* bds = active()->Losst()->getListe(0)->GetAktuellerBescheid();
        QVERIFY(bds);
        if (errorBox) {
            QCOMPARE(bds->element()->getValue(ElsterBDS::Rohtext).getText(), QString::fromUtf8(bytes));
            QVERIFY(!bds->element()->getValue(ElsterBDS::Fehler).getText().isEmpty());
        } else {
            QCOMPARE(bds->getRecordValueString("ESt.Festsetzung"), QStringLiteral("1234.00"));
            QCOMPARE(bds->getBescheiddatum(), zDate(2021, 5, 3));
        }
        // The notice is part of the case: it survives save and reload.
        const QString file = m_home->path() + "/fall.tl20";
        QCOMPARE(DateiFabrik::save(file, ProjektIndex::activeIndex(), false), DB_ERROR(0));
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(QOR::global::rs_ladenDB(file, other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(stored(other.vezave()), 1);
    }

    // Damaged JSON shows Qt's error text and adds nothing; a good one is stored, twice if asked twice.
    void jsonImports_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("message");
        const QByteArray notice = ElsterAPI::Vezavebescheid(ElsterAPI::VezavebescheidData(
                                                                "9181081508155", QDateTime(QDate(2021, 5, 4), QTime(10, 0)),
                                                                {{"Bescheiddatum", "2021-05-03"}, {"ESt.Festsetzung", "12.00"}}))
                                      .toJson(QJsonDocument::Compact)
                                      .toUtf8();
        const QByteArray pdf = ElsterAPI::VezavebescheidPDF("%PDF-1.4 Bescheid", QDate(2021, 5, 3), "9181081508155",
                                                            QDateTime(QDate(2021, 5, 4), QTime(10, 0)))
                                   .toJson(QJsonDocument::Compact)
                                   .toUtf8();
        QTest::newRow("notice") << false << notice << 1 << "Steuerbescheid-JSON wurde erfolgreich importiert.";
        QTest::newRow("notice, syntax error") << false << QByteArray("{\"records\": ") << 0 << qtError("{\"records\": ");
        QTest::newRow("notice, wrong layout") << false << QByteArray("[1, 2]") << 0
                                              << QJsonParseError{0, QJsonParseError::IllegalValue}.errorString();
        QTest::newRow("pdf") << true << pdf << 1 << "";
        QTest::newRow("pdf, syntax error") << true << QByteArray("{\"pdf\": \"JVBE") << 0 << qtError("{\"pdf\": \"JVBE");
        QTest::newRow("pdf, no pdf") << true << QByteArray("{\"bescheiddatum\": \"2021-05-03\"}") << 0
                                     << QJsonParseError{0, QJsonParseError::IllegalValue}.errorString();
    }
    void jsonImports()
    {
        QFETCH(bool, pdf);
        QFETCH(QByteArray, bytes);
        QFETCH(int, records);
        QFETCH(QString, message);
        const QString path = write("bescheid.json", bytes);
        testkit::InteractionScript s;
        s.answerText(path).answerButton(0);
        if (pdf)
            command(25651);
        else
            command(25650);
        QCOMPARE(stored(), records);
        if (message.isEmpty()) {
            QCOMPARE(s.asked().size(), 1);
            QCOMPARE(active()->Losst()->getListe(0)->GetAktuellerBescheid()->getVezavebescheidPDF().getPDF(),
                     QByteArray("%PDF-1.4 Bescheid"));
        } else {
            QCOMPARE(s.asked().size(), 2);
            QCOMPARE(s.asked().at(1).text, message);
        }
    }

    void cancelledOrMissingFileChangesNothing()
    {
        testkit::InteractionScript s;
        s.answerClose().answerText(m_home->path() + "/fehlt.00n").answerButton(0);
        command(25649);
        QCOMPARE(s.asked().size(), 1);
        command(25649);
        QCOMPARE(s.asked().size(), 3);
        QVERIFY(s.asked().at(2).text.startsWith("Datei ist nicht vorhanden."));
        QCOMPARE(stored(), 0);
    }

    // The export writes the current notice whole, nothing without one, and tells a failed write.
    void exportCurrentNotice()
    {
        const QString target = m_home->path() + "/export.json";
        testkit::InteractionScript s;
        s.answerText(target).answerButton(0);
        command(25652);
        QCOMPARE(s.asked().at(1).text, QStringLiteral("Kein Steuerbescheid verfügbar."));
        QVERIFY(!QFile::exists(target));

        const QString path = write("bescheid.001", DataSet);
        s.answerText(path).answerButton(0);
        command(25649);
        s.answerText(target).answerButton(0);
        command(25652);
        QCOMPARE(s.asked().last().text, QStringLiteral("Steuerbescheid-JSON wurde erfolgreich exportiert."));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonParseError e;
        const ElsterAPI::Vezavebescheid back = ElsterAPI::Vezavebescheid::fromJson(QString::fromUtf8(f.readAll()), e);
        QCOMPARE(e.error, QJsonParseError::NoError);
        QCOMPARE(back.getData().getRecords().value("ESt.Festsetzung"), QStringLiteral("1234.00"));

        // The notice is the user's alone; a full disk keeps the earlier export whole and is told.
        QCOMPARE(QFileInfo(target).permissions() & 0x0077, QFileDevice::Permissions());
        f.close();
        {
            QFile again(target);
            QVERIFY(again.open(QIODevice::ReadOnly));
            const QByteArray before = again.readAll();
            again.close();
            s.answerText(target).answerButton(0);
            {
                testkit::FileSizeLimit fullDisk(16);
                m_win->exportVezavebescheidJSONFromFile();
            }
            QVERIFY(s.asked().last().text.startsWith("Datei wurde leider nicht erzeugt."));
            QVERIFY(again.open(QIODevice::ReadOnly));
            QCOMPARE(again.readAll(), before);
            QCOMPARE(QDir(m_home->path()).entryList({"export.json*"}, QDir::Files), QStringList{"export.json"});
        }

        const QString bad = m_home->path() + "/fehlt/export.json";
        s.answerText(bad).answerButton(0);
        command(25652);
        QVERIFY(s.asked().last().text.startsWith("Datei konnte leider nicht zum Schreiben geöffnet werden."));
        QVERIFY(!QFile::exists(bad));
        QCOMPARE(s.unexpected(), 0);
    }
};

QTEST_MAIN(TstBescheidImport)
#include "tst_bescheidimport.moc"
