#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "QorSdkGui/overviewbutton.h"
#include "qorservices512/appcontext.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefmessage.h"
#include <QLabel>
#include <QTimer>
#include <QtTest>

using Message = QOR::BescheidpruefungPruefMessage;

class tst_BescheidpruefungPruefMessage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QOR::global::GetGlobal()->setProgramId(QString()); }

    void layoutAndNoCloseButton()
    {
        Message m;
        QCOMPARE(m.windowTitle(), QStringLiteral("Steuerbescheid prüfen"));
        QCOMPARE(m.windowModality(), Qt::WindowModal);
        QVERIFY(!(m.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(m.weiterPruefenButton()->title(), QStringLiteral("<b>Weiter prüfen (empfohlen)</b>"));
        QCOMPARE(m.weiterPruefenButton()->iconName(), QStringLiteral("ICON_VEZAVEBESCHEIDLADENUNDPRUEFEN"));
        QCOMPARE(m.trotzdemButton()->title(), QStringLiteral("<b>Trotzdem zum nächsten Schritt wechseln</b>"));
        QCOMPARE(m.trotzdemButton()->iconName(), QStringLiteral("ICON_SEITEVOR"));
        QStringList texts;
        for (QLabel* l : m.findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Sie haben noch nicht alle relevanten Abweichungen geprüft.")));
        QVERIFY(texts.contains(QStringLiteral("Was wollen Sie tun?")));
    }

    void legendColourByEditionLine_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<QString>("colour");
        QTest::newRow("first line") << QString() << "orangen";
        QTest::newRow("second line") << "VQ_PRIVAT" << "blauen";
    }
    void legendColourByEditionLine()
    {
        QFETCH(QString, programId);
        QFETCH(QString, colour);
        QOR::global::GetGlobal()->setProgramId(programId);
        const QString legend = Message::legendText();
        QVERIFY2(legend.contains(QStringLiteral("an der ") + colour + QStringLiteral(" Markierung.")), qPrintable(legend));
        QVERIFY(legend.contains(QStringLiteral("<img src=\"pixmap:GELESEN_AUS\" width=\"7\" height=\"16\" />")));
        QVERIFY(legend.contains(QStringLiteral("<img src=\"pixmap:GELESEN_AN\" width=\"7\" height=\"16\" />")));
        QVERIFY(!legend.contains(QStringLiteral("$IF")));
    }

    void choicesThroughTheSeam_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("keep checking") << false;
        QTest::newRow("go on anyway") << true;
    }
    void choicesThroughTheSeam()
    {
        QFETCH(bool, goOn);
        testkit::InteractionScript script;
        script.answerDialog([goOn](QDialog* d) {
            auto* m = qobject_cast<Message*>(d);
            QVERIFY(m);
            (goOn ? m->trotzdemButton() : m->weiterPruefenButton())->click();
        });
        Message m;
        QCOMPARE(m.exec(), goOn ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(script.asked().size(), 1);
    }

    // Without a test seam the dialog runs its own modal loop (and does not call itself again).
    void realRunEndsWithTheClickedChoice()
    {
        Message m;
        QTimer::singleShot(0, m.trotzdemButton(), &QPushButton::click);
        QCOMPARE(m.exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(tst_BescheidpruefungPruefMessage)
#include "tst_bescheidpruefungpruefmessage.moc"
