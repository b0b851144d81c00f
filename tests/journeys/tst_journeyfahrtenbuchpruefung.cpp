// The logbook's checks as a user meets them: slips in a vehicle and a trip, and "Prüfung der
// Eingaben" names each.
#include "journey.h"
#include "testkit/testkit.h"
#include <QListWidget>

class TestJourneyFahrtenbuchPruefung : public QObject
{
    Q_OBJECT

private slots:
    // Slips in a trip: a day outside 2020, an arrival before the departure, the arrival's reading
    // below the departure's; a vehicle without plate.
    void checksNameTheSlips()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        QStringList findings;
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure forget;
            QVERIFY(journey::startCenter(QStringLiteral("modiButton_%1").arg(0x4000000)));
            journey::settle();
            QVERIFY(journey::newCase(w));
            QVERIFY(journey::open(w, QStringLiteral("Fahrzeuge")));
            QVERIFY(journey::type(w, QStringLiteral("fb1_Marke"), QStringLiteral("Kombi 1.6")));
            QVERIFY(journey::open(w, QStringLiteral("Fahrten")));
            QVERIFY(journey::typeIn(w, 1, QStringLiteral("fb3_DatumAbfahrt"), QStringLiteral("30.12.2019")));
            QVERIFY(journey::typeIn(w, 1, QStringLiteral("fb3_Zweck"), QStringLiteral("Kundenbesuch")));
            QVERIFY(journey::typeIn(w, 1, QStringLiteral("fb3_DatumAnkunft"), QStringLiteral("29.12.2019")));
            QVERIFY(journey::typeIn(w, 1, QStringLiteral("fb3_KilometerstandAbfahrt"), QStringLiteral("12042")));
            QVERIFY(journey::typeIn(w, 1, QStringLiteral("fb3_KilometerstandAnkunft"), QStringLiteral("12010")));
            QVERIFY(journey::command(w, 1330));   // Prüfung der Eingaben
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName().startsWith(QLatin1String("qorPlausilisten")) && top->isVisible()) {
                    for (QListWidget* l : top->findChildren<QListWidget*>())
                        for (int i = 0; i < l->count(); ++i)
                            findings << l->item(i)->text();
                    journey::shot(top, QStringLiteral("fahrtenbuch-05-pruefung"));
                }
            script.answerButton(QStringLiteral("Nicht speichern"));
        });
        QCOMPARE(rc, 0);
        const QString all = findings.join(QLatin1Char('\n'));
        for (const char* slip : {"Geben Sie das Kennzeichen des Fahrzeugs an.", "Die Ankunft liegt vor der Abfahrt.",
                                 "Der Kilometerstand bei Ankunft liegt unter dem bei Abfahrt", "Das Datum liegt nicht im Jahr 2020."})
            QVERIFY2(all.contains(QString::fromUtf8(slip)), qPrintable(all));
    }
};

QTEST_APPLESS_MAIN(TestJourneyFahrtenbuchPruefung)
#include "tst_journeyfahrtenbuchpruefung.moc"
