// What the set-up of the books asks a VAT payer, and how it reaches the VAT returns.
#include "kkont20/eureinrichtung.h"
#include "kkont20/eurstammuebernahme.h"
#include "kkont20/kontoglobal.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/data/vezave.h"
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A web designer in Leipzig, monthly with the permanent extension and taxation on receipts.
EurEinrichtungsDaten leipzig()
{
    EurEinrichtungsDaten d;
    d.stamm.unternehmerName = QStringLiteral("Lena Berger");
    d.stamm.plz = QStringLiteral("04107");
    d.stamm.ort = QStringLiteral("Leipzig");
    d.stamm.bundesland = 13;   // Sachsen
    d.selbstaendig = true;
    d.jahr = 2020;
    d.kontenplan = QStringLiteral("SKR03");
    d.istVersteuerung = true;
    d.betriebsart = QStringLiteral("Webdesign");
    d.steuernummer = QStringLiteral("231/123/45671");
    d.monatlich = true;
    d.dauerfrist = true;
    d.vorauszahlungenVorjahr = 1320000;
    d.banken << EurEinrichtungsDaten::Bank{QStringLiteral("Geschäftskonto"), QString(), QString(), 0, 0};
    return d;
}

// The value of a field of an element of the case ("Va_[M]\\Va0001_\\va1_...").
DatenTyp at(Vezave& fall, const char* path)
{
    const QString p = QString::fromUtf8(path);
    const int cut = p.lastIndexOf(QLatin1Char('\\'));
    return fall.GetDB(p.left(cut))->getValue(p.mid(cut + 1));
}
QString text(Vezave& fall, const char* path) { return at(fall, path).getText(); }
} // namespace

class TestEurEinrichtung : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_books.reset(new KontoGlobal);
        QVERIFY(m_books->open(m_dir->filePath("konten.sqlite")));
    }
    void cleanup()
    {
        m_books.reset();
        m_dir.reset();
    }

    // The tax number is checked in the form of its state; without a number nothing is asked of it.
    void taxNumber_data()
    {
        QTest::addColumn<QString>("stnr");
        QTest::addColumn<int>("land");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Sachsen's form") << "231/123/45671" << 13 << "";
        QTest::newRow("none yet") << "" << 0 << "";
        QTest::newRow("no state") << "231/123/45671" << 0 << "Bitte wählen Sie das Bundesland";
        QTest::newRow("Bayern's form in Sachsen") << "181/815/08155" << 13 << "Steuernummer";
        QTest::newRow("letters") << "231/123/4567A" << 13 << "Steuernummer";
    }
    void taxNumber()
    {
        QFETCH(QString, stnr);
        QFETCH(int, land);
        QFETCH(QString, reason);
        EurEinrichtungsDaten d = leipzig();
        d.steuernummer = stnr;
        d.stamm.bundesland = land;
        const QString why = EurEinrichtung::pruefe(d);
        QVERIFY2(reason.isEmpty() ? why.isEmpty() : why.contains(reason), qPrintable(why));
    }

    // Kept in the books and read back as asked.
    void keptInTheBooks()
    {
        QString error;
        QVERIFY2(EurEinrichtung::einrichten(*m_books, leipzig(), &error), qPrintable(error));
        const EurEinrichtungsDaten back = EurEinrichtung::lies(*m_books);
        QCOMPARE(back.steuernummer, QStringLiteral("231/123/45671"));
        QCOMPARE(back.stamm.bundesland, 13);
        QCOMPARE(back.betriebsart, QStringLiteral("Webdesign"));
        QVERIFY(back.monatlich && back.dauerfrist && back.istVersteuerung);
        QCOMPARE(back.vorauszahlungenVorjahr, qint64(1320000));
    }

    // Into the advance returns: tax number and state, monthly, the extension with last year's
    // payments (their eleventh, 1.200,00 €, is the special prepayment, § 47 Abs. 1 UStDV), taxation
    // on receipts. What the user entered in the case stays.
    void intoTheAdvanceReturns()
    {
        QString error;
        QVERIFY2(EurEinrichtung::einrichten(*m_books, leipzig(), &error), qPrintable(error));
        Vezave fall;
        QVERIFY(EurStammUebernahme::inVoranmeldungen(*m_books->GetDBConnectKonto_Ptr(), &fall) > 0);
        QCOMPARE(text(fall, "Ad_[M]\\Ad0031_\\ad31_StNr"), QStringLiteral("231/123/45671"));
        QCOMPARE(at(fall, "Ad_[M]\\Ad0031_\\ad31_Bundesland").toInt(), 13);
        QCOMPARE(at(fall, "Va_[M]\\Va0001_\\va1_Voranmeldungszeitraum").toInt(), 1);
        QVERIFY(at(fall, "Va_[M]\\Va0001_\\va1_Dauerfristverlaengerung").toBool());
        QVERIFY(at(fall, "Va_[M]\\Va0001_\\va1_Istversteuerung").toBool());
        QVERIFY(!at(fall, "Va_[M]\\Va0001_\\va1_Kleinunternehmer").toBool());
        QCOMPARE(at(fall, "Va_[M]\\Va0050_\\va50_VorauszahlungenVorjahr").toEuro().getCent(), qint64(1320000));

        Vezave own;
        own.setValueAt(QStringLiteral("Va_[M]\\Va0001_\\va1_Voranmeldungszeitraum"), DatenTyp(3));
        own.setValueAt(QStringLiteral("Ad_[M]\\Ad0031_\\ad31_StNr"), DatenTyp(QStringLiteral("231/999/99999")));
        EurStammUebernahme::inVoranmeldungen(*m_books->GetDBConnectKonto_Ptr(), &own);
        QCOMPARE(at(own, "Va_[M]\\Va0001_\\va1_Voranmeldungszeitraum").toInt(), 3);
        QCOMPARE(text(own, "Ad_[M]\\Ad0031_\\ad31_StNr"), QStringLiteral("231/999/99999"));
    }

    // Into the annual return: the kind of business and the small-business status.
    void intoTheAnnualReturn()
    {
        EurEinrichtungsDaten d = leipzig();
        d.kleinunternehmer = true;
        QString error;
        QVERIFY2(EurEinrichtung::einrichten(*m_books, d, &error), qPrintable(error));
        Vezave fall;
        EurStammUebernahme::inUmsatzsteuererklaerung(*m_books->GetDBConnectKonto_Ptr(), &fall);
        QCOMPARE(text(fall, "Ust_[M]\\Ust0001_\\ust_Unternehmen"), QStringLiteral("Webdesign"));
        QVERIFY(at(fall, "Ust_[M]\\Ust0001_\\ust_Kleinunternehmer").toBool());
        QCOMPARE(text(fall, "Ad_[M]\\Ad0031_\\ad31_StNr"), QStringLiteral("231/123/45671"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<KontoGlobal> m_books;
};

QTEST_GUILESS_MAIN(TestEurEinrichtung)
#include "tst_eureinrichtung.moc"
