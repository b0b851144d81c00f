/*
 * Checks the message that asks whether to keep checking a tax notice or go on anyway: its fixed
 * texts and buttons, its colour legend under two program ids, and the result code each button ends
 * with. The choice is made once through a scripted answer and once inside the dialog's own modal
 * loop. The program id is global, so it is put back to empty after each run.
 */
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "QorSdkGui/overviewbutton.h"
#include "QorSdkGui/palette.h"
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
    // Runs after each data row too, so the id of the "second line" row does not reach the tests
    // that follow.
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
        // The search goes through nested children as well, so the texts may sit anywhere in the
        // layout.
        for (QLabel* l : m.findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Sie haben noch nicht alle relevanten Abweichungen geprüft.")));
        QVERIFY(texts.contains(QStringLiteral("Was wollen Sie tun?")));
    }

    // The legend names and shows the colours the check page's markers are drawn in, in every
    // edition line.
    void legendNamesTheMarkersColours_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::newRow("first line") << QString();
        QTest::newRow("second line") << "VQ_PRIVAT";
    }
    void legendNamesTheMarkersColours()
    {
        QFETCH(QString, programId);
        // legendText() is static and takes no argument, so the id has to be set before the call.
        QOR::global::GetGlobal()->setProgramId(programId);
        const QString legend = Message::legendText();
        QVERIFY2(legend.contains(QStringLiteral("an der grünen Markierung.")), qPrintable(legend));
        QVERIFY(legend.contains(QStringLiteral("eine graue Markierung.")));
        QVERIFY(legend.contains(QOR::Palette::color(QStringLiteral("COLOR_TEXT_GREEN")).name()));
        QVERIFY(legend.contains(QOR::Palette::color(QStringLiteral("COLOR_TEXT_GRAY")).name()));
        QVERIFY(!legend.contains(QStringLiteral("orangen")) && !legend.contains(QStringLiteral("blauen")));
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
        // The answer must be in place before exec(). A QVERIFY failing in the lambda leaves only
        // the lambda, not the test.
        script.answerDialog([goOn](QDialog* d) {
            auto* m = qobject_cast<Message*>(d);
            QVERIFY(m);
            (goOn ? m->trotzdemButton() : m->weiterPruefenButton())->click();
        });
        Message m;
        // With goOn false the recommended button is clicked and exec() returns Rejected; with true
        // it returns Accepted.
        QCOMPARE(m.exec(), goOn ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(script.asked().size(), 1);
    }

    // Without a test seam the dialog runs its own modal loop (and does not call itself again).
    void realRunEndsWithTheClickedChoice()
    {
        Message m;
        // The click is queued before exec() blocks and is delivered by the modal loop; made after
        // exec(), it would never come.
        QTimer::singleShot(0, m.trotzdemButton(), &QPushButton::click);
        QCOMPARE(m.exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(tst_BescheidpruefungPruefMessage)
#include "tst_bescheidpruefungpruefmessage.moc"
