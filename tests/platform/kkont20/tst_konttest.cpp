// The books' regression test of the self-test: the reference holds the year's profit sheet and
// every booking; a changed booking is a difference the log names.
#include "kkont20/eurbuchungen.h"
#include "kkont20/eureinrichtung.h"
#include "kkont20/kont_.h"
#include "kkont20/kontoglobal.h"
#include "kkont20/konttest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "qorplatformapi512/rslog.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QtTest>

namespace {
qint64 cents(const char* text) { return EuroType::fromString(QString::fromUtf8(text)).getCent(); }

EurBuchungen::Buchung buchung(const char* datum, const char* beleg, const char* text, const char* betrag, int konto,
                              int gegenkonto, bool einnahme, int schluessel)
{
    EurBuchungen::Buchung b;
    b.belegdatum = QDate::fromString(QLatin1String(datum), Qt::ISODate);
    b.belegnummer = QLatin1String(beleg);
    b.text = QString::fromUtf8(text);
    b.betrag = cents(betrag);
    b.konto = konto;
    b.gegenkonto = gegenkonto;
    b.einnahme = einnahme;
    b.schluessel = schluessel;
    return b;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestKontTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { KontTest::reset(); }

    // Books of 2020: 1.190 received at 19 % (1.000 + 190 VAT), 119 paper paid in cash at 19 %
    // (100 + 19 input tax). Profit: 1.190 − 119 = 1.071; with the paper at 178,50 (150 + 28,50) 1.011,50.
    void comparesTheBooksWithTheReference()
    {
        testkit::TempHome home;
        QOR::Project::setAvailableModi(ProgramMode::EUE);
        QOR::Project::setCurrentModi(ProgramMode::EUE);
        QOR::global::GetGlobal()->setVezavejahr(2020);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        KontoGlobal* books = KontoGlobal::forCase(ProjektIndex::activeIndex());
        QVERIFY(books && books->isOpen());
        EurEinrichtungsDaten d;
        d.stamm.unternehmerName = QStringLiteral("Julia Muster");
        d.selbstaendig = true;
        d.jahr = 2020;
        d.kontenplan = QStringLiteral("SKR03");
        d.banken << EurEinrichtungsDaten::Bank{QStringLiteral("Geschäftskonto"), QStringLiteral("DE02120300000000202051"), QString(), 0, 0};
        d.kasseAnfangsbestand = cents("200,00");
        QString error;
        QVERIFY2(EurEinrichtung::einrichten(*books, d, &error), qPrintable(error));
        QVERIFY2(EurBuchungen::buche(*books, buchung("2020-01-15", "R-1", "Logo", "1190,00", 8400, 1200, true, 1), &error), qPrintable(error));
        const qint64 paper = EurBuchungen::buche(*books, buchung("2020-02-03", "K-1", "Papier", "119,00", 4930, 1000, false, 9), &error);
        QVERIFY2(paper, qPrintable(error));

        Kont_ kont(books);
        QHash<QString, QVariant> options;
        const QString fall = home.path() + QStringLiteral("/fall.eur2020");
        // Without a reference there is nothing it equals.
        QVERIFY(!KontTest(&kont).run(fall, 3, options));
        QVERIFY(testkit::logLines().filter(QStringLiteral("Referenz-Datei nicht vorhanden")).size() == 1);

        QVERIFY(KontTest(&kont).run(fall, 2, options));
        const QString reference = readText(RegressionTestRecorder::referenceFile(fall, QStringLiteral("KontTest")));
        QVERIFY(reference.startsWith(QStringLiteral("Jahr=2020\n")));
        for (const char* line : {"Kz112=1000,00", "Kz140=190,00", "Kz183=100,00", "Kz185=19,00", "Gewinn=1071,00",
                                 "Buchung 2|2020-02-03|K-1|Papier|119,00|4930|1000|9|"})
            QVERIFY2(reference.contains(QLatin1String(line) + QLatin1Char('\n')), line);
        QVERIFY(KontTest(&kont).run(fall, 3, options));

        // The paper cost 178,50: the sheet and the booking differ, and the log says which lines.
        EurBuchungen::Buchung changed = EurBuchungen::lies(*books, paper);
        changed.betrag = cents("178,50");
        QVERIFY2(EurBuchungen::aendere(*books, changed, &error), qPrintable(error));
        QorPlatformApi::LogSink::clear();
        QVERIFY(!KontTest(&kont).run(fall, 3, options));
        const QString log = testkit::logLines().join(QLatin1Char('\n'));
        QVERIFY2(log.contains(QStringLiteral("Berechnung und Referenz sind unterschiedlich")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Gewinn=1011,50")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Kz185=28,50")));
        QVERIFY(log.contains(QStringLiteral("Buchung 2|2020-02-03|K-1|Papier|178,50|4930|1000|9|")));
        QCOMPARE(KontTest::calls().size(), 4);
    }
};

QTEST_MAIN(TestKontTest)
#include "tst_konttest.moc"
