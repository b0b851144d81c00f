#include "mainapp/rsdromainwindow.h"
#include "kgui20/dialogs/rsibandialog.h"
#include "testkit/testkit.h"
#include <QtTest>

class TstIbanRechner : public QObject
{
    Q_OBJECT
private slots:
    void iban_data()
    {
        QTest::addColumn<QString>("blz");
        QTest::addColumn<QString>("konto");
        QTest::addColumn<QString>("iban");
        QTest::newRow("known example") << "37040044" << "532013000" << "DE89370400440532013000";
        QTest::newRow("blanks in the input") << "1203 0000" << "20 2051" << "DE02120300000000202051";
        QTest::newRow("bank code too short") << "1203000" << "202051" << "";
        QTest::newRow("account too long") << "12030000" << "12345678901" << "";
        QTest::newRow("letters") << "1203000A" << "202051" << "";
    }
    void iban()
    {
        QFETCH(QString, blz);
        QFETCH(QString, konto);
        QTEST(rsIbanDialog::berechneIban(blz, konto), "iban");
    }

    // The slot runs the calculator modally through the seam; it computes as the user types.
    void slotShowsTheCalculator()
    {
        testkit::TempHome home;
        testkit::resetProgram(0x1);
        rsDroMainWindow w;
        testkit::InteractionScript s;
        QString shown;
        s.answerDialog([&shown](QDialog* d) {
            auto* iban = qobject_cast<rsIbanDialog*>(d);
            QVERIFY(iban);
            iban->setEingaben("37040044", "532013000");
            shown = iban->iban();
        });
        w.openIbanRechner();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("IBAN-Rechner"));
        QCOMPARE(shown, QStringLiteral("DE89370400440532013000"));
    }
};

QTEST_MAIN(TstIbanRechner)
#include "tst_ibanrechner.moc"
