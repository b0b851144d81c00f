/*
 * Checks a choice dialog whose buttons carry an int, an enum value or nothing, with no user
 * present: a script or a handler answers the question that exec() raises. An object keeps the
 * chosen button's value in choice, while the static int exec returns it directly. Without a choice
 * the int form gives -1 and the enum form stays empty. Test mode, the terminal flag, the progress
 * bar, recorded requests and override cursors are shared by the whole process, so cleanup resets
 * them between tests.
 */
#include "qorservices512/selectionmessage.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QtTest>

namespace {
const QSize kIcon(24, 24);

// The values 5, 7 and 9 differ from the positions 0, 1 and 2, so a test can tell whether it got a
// button's value or its place in the list.
QVector<QOR::ButtonBase<int>> intButtons()
{
    return {{5, "ICON_ELSTER", kIcon, "Fünf", "erste", ""}, {7, "ICON_OEFFNEN", kIcon, "Sieben"}, {9, "ICON_GO", kIcon, "Neun"}};
}
} // namespace

class TestSelectionMessage : public QObject
{
    Q_OBJECT

    enum Choices { Senden, Speichern, Abbrechen };

private slots:
    // QtTest calls this even when a check fails and leaves the test early, so the tests that set
    // these flags do not reset them themselves.
    void cleanup()
    {
        rs_setAnyTest(false);
        QorServices::AppContext::setTerminalApplication(false);
        QorServices::QorProgressBar::stop();
        QorServices::SelectionMessageDetails::clearRequests();
        // Override cursors form a stack and each restore removes one, hence the loop until none is
        // left.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void intChoice()
    {
        testkit::InteractionScript script;
        // Answers are positions counted from 0: position 1 is the button "Sieben", so choice
        // becomes 7.
        script.answerButton(1);
        QorServices::SelectionMessage<int> m(nullptr, "Frage", "Welche Zahl?", intButtons(), 0, QString());
        QCOMPARE(m.exec(), 1);
        QCOMPARE(m.choice, 7);
        const QorServices::Question q = script.last();
        QCOMPARE(q.kind, QorServices::Question::Choice);
        QCOMPARE(q.title, QStringLiteral("Frage"));
        QCOMPARE(q.text, QStringLiteral("Welche Zahl?"));
        QCOMPARE(q.buttons, (QStringList{QString::fromUtf8("Fünf"), "Sieben", "Neun"}));
    }

    void voidChoiceIsPosition()
    {
        testkit::InteractionScript script;
        script.answerButton(2);
        // These buttons carry no value, so the result is the position itself: answer 2 gives 2,
        // the button "C".
        const QVector<QOR::ButtonBase<void>> buttons{{"ICON_VOR", kIcon, "A"}, {"ICON_VOR", kIcon, "B"}, {"ICON_VOR", kIcon, "C"}};
        QCOMPARE(QorServices::SelectionMessage<void>::exec(nullptr, "Frage", "Welche?", buttons, 0, QString()), 2);
    }

    void enumChoice_data()
    {
        QTest::addColumn<int>("answer");     // -1: closed
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("result");
        QTest::newRow("second button") << 1 << true << int(Speichern) << 1;
        QTest::newRow("closed") << -1 << false << 0 << 0;
        // The box has two buttons, so position 7 matches none and must count like closing it: no
        // choice and result 0.
        QTest::newRow("answer beyond the buttons") << 7 << false << 0 << 0;
    }

    void enumChoice()
    {
        QFETCH(int, answer);
        QFETCH(bool, chosen);
        QFETCH(int, value);
        QFETCH(int, result);
        testkit::InteractionScript script;
        if (answer < 0)
            script.answerClose();
        else
            script.answerButton(answer);
        // The buttons are not in enum order: position 0 holds Abbrechen (2) and position 1 holds
        // Speichern (1).
        QorServices::SelectionMessage<Choices> m(nullptr, "Frage", "Was tun?",
                                                 {{Abbrechen, "ICON_GO", kIcon, "Abbrechen"}, {Speichern, "ICON_GO", kIcon, "Speichern"}},
                                                 0, QString());
        QVERIFY(!m.choice.has_value());
        QCOMPARE(m.exec(), result);
        QCOMPARE(m.choice.has_value(), chosen);
        // choice may be dereferenced only when it holds a value, which the rows without a choice
        // do not provide.
        if (chosen)
            QCOMPARE(int(*m.choice), value);
    }

    void staticIntClosedIsMinusOne()
    {
        testkit::InteractionScript script;
        script.answerClose();
        // The -1 stands for "no choice", so a caller of the static form should not give a button
        // that value: the two results would look the same.
        QCOMPARE(QorServices::SelectionMessage<int>::exec(nullptr, "Frage", "?", QString(), intButtons(), 2, QString()), -1);
    }

    // $TR(PROGNAME) is replaced in the title, the text and a button's three texts. The icon name
    // is a lookup key and must keep the macro as written, and the help page must also arrive
    // unchanged.
    void macrosExpandedIconAndHelpUnchanged()
    {
        testkit::InteractionScript script;
        script.answerButton(0);
        QorServices::SelectionMessage<int> m(nullptr, "$TR(PROGNAME)", "Text von $TR(PROGNAME)", "",
                                             {{1, "ICON_$TR(PROGNAME)", kIcon, "$TR(PROGNAME) A", "$TR(PROGNAME) B", "$TR(PROGNAME) C"}},
                                             0, "est/aa0001_identifikationsnummer.html");
        QCOMPARE(m.titleText(), QStringLiteral("Tellumar"));
        QCOMPARE(m.text(), QStringLiteral("Text von Tellumar"));
        QOR::OverviewButton* b = m.overviewButtons().first();
        QCOMPARE(b->title(), QStringLiteral("Tellumar A"));
        QCOMPARE(b->description(), QStringLiteral("Tellumar B"));
        QCOMPARE(b->note(), QStringLiteral("Tellumar C"));
        QCOMPARE(b->iconName(), QStringLiteral("ICON_$TR(PROGNAME)"));
        QCOMPARE(b->iconSizeHint(), kIcon);
        // The help page given to the constructor is held as the window file path, where it can be
        // replaced later.
        QCOMPARE(m.windowFilePath(), QStringLiteral("est/aa0001_identifikationsnummer.html"));
        QCOMPARE(m.windowModality(), Qt::WindowModal);
        // The checks above ran before exec(), so expansion happens on construction; this one shows
        // that the question handed out carries the expanded title too.
        m.exec();
        QCOMPARE(script.last().buttons, QStringList{QStringLiteral("Tellumar A")});
    }

    void helpAndLinksPassedOnUnchanged()
    {
        QStringList links;
        QorServices::SelectionMessageDetails::setLinkHandler([&links](const QString& u) { links << u; });
        QorServices::SelectionMessage<int> m(nullptr, "Frage", "<a href=\"help:///x.html\">x</a>", intButtons(), 0, "tech/elster_vast.html");
        // Set after construction, so the click below must request this page and not
        // "tech/elster_vast.html" from the constructor.
        m.setWindowFilePath(QStringLiteral("tech/anders.html"));
        m.helpButton()->click();
        // Emitting the signal directly stands in for a click on a link in the text; the address
        // must reach the handler character for character.
        emit m.linkActivated(QStringLiteral("slot:///main/specialAction(QString=a)"));
        QCOMPARE(QorServices::SelectionMessageDetails::helpRequests(), QStringList{QStringLiteral("tech/anders.html")});
        QCOMPARE(links, QStringList{QStringLiteral("slot:///main/specialAction(QString=a)")});
        // The handler refers to the local list links, so it has to be removed before this function
        // returns.
        QorServices::SelectionMessageDetails::setLinkHandler(nullptr);
    }

    // Long titles and descriptions wrap inside their buttons: each label gets the height its
    // text needs at the width it has, and the box is no taller than its content.
    void longTextsFitTheirButtons()
    {
        const QString longText = QStringLiteral("Die im Planspielmodus erfassten Zusatzdaten werden in die Datei übernommen und "
                                                "für die weitere Bearbeitung und die Abgabe der Steuererklärung verwendet.");
        QorServices::SelectionMessage<int> m(nullptr, "Planspielmodus beenden", "Was soll mit den Daten geschehen?",
                                             {{0, "ICON_LOESCHEN", kIcon, "Verwerfen der Planspiel-Daten", longText},
                                              {1, "ICON_DATENUEBERNAHME", kIcon,
                                               "Speichern der Planspiel-Daten in der Steuererklärung", longText}},
                                             2, QString());
        // show() is used in place of exec(), because real label sizes exist only once the window
        // has been laid out, and no question is needed for that.
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QVERIFY(m.width() >= 520);
        for (QOR::OverviewButton* b : m.overviewButtons())
            for (QLabel* l : b->findChildren<QLabel*>()) {
                // A hidden or empty label has no text that could be cut off.
                if (!l->isVisible() || l->text().isEmpty())
                    continue;
                QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(l->text()));
                // The label's corner is translated into the button's coordinates; its whole
                // rectangle must lie inside the button, or text would be clipped at the edge.
                QVERIFY2(b->rect().contains(QRect(l->mapTo(b, QPoint()), l->size())), qPrintable(l->text()));
            }
        // Only the box's own labels are meant here; those inside the buttons are deeper in the
        // tree and were measured above. Up to 12 pixels beyond the needed height are tolerated.
        for (QLabel* l : m.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->isVisible() && l->wordWrap())
                QVERIFY2(l->height() <= l->heightForWidth(l->width()) + 12, qPrintable(l->text()));   // no gap
        m.close();
    }

    void nullParentTakesDialogParentAndFirstButtonHasFocus()
    {
        // The main window has to exist and be shown before the box is built, since the box looks
        // for a parent when it is given none.
        QMainWindow main;
        main.show();
        QorServices::SelectionMessage<int> m(nullptr, "Frage", "?", intButtons(), 0, QString());
        QCOMPARE(m.parentWidget(), static_cast<QWidget*>(&main));
        // focusWidget() names the child chosen for focus even while the window is hidden, so the
        // box need not be shown.
        QCOMPARE(m.focusWidget(), static_cast<QWidget*>(m.overviewButtons().first()));
        QCOMPARE(m.overviewButtons().size(), 3);
    }

    void guardsDuringTheQuestion_data()
    {
        QTest::addColumn<bool>("progressRunning");
        QTest::newRow("progress running") << true;
        QTest::newRow("no progress") << false;
    }

    void guardsDuringTheQuestion()
    {
        QFETCH(bool, progressRunning);
        QMainWindow main;
        main.show();
        if (progressRunning)
            QorServices::QorProgressBar::start(QStringLiteral("Laden"), 10);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool paused = false, covered = false, cursorSuspended = false;
        // A handler takes the place of the script because these states hold only while the
        // question is open. It runs inside exec() and samples them there, then presses button 0,
        // whose value is 5.
        QorServices::Interaction::setHandler([&](const QorServices::Question&) {
            paused = QorServices::QorProgressBar::isPaused();
            covered = main.findChild<QWidget*>(QStringLiteral("DarkenWidgetCover")) != nullptr;
            cursorSuspended = QApplication::overrideCursor() == nullptr;
            QorServices::Answer a;
            a.button = 0;
            return a;
        });
        QCOMPARE(QorServices::SelectionMessage<int>::exec(&main, "Frage", "?", QString(), intButtons(), 0, QString()), 5);
        // The handler captures locals by reference and must not outlive them.
        QorServices::Interaction::clearHandler();
        // With no progress running there is nothing to pause, so the expected value follows the
        // row.
        QCOMPARE(paused, progressRunning);
        QVERIFY(covered);
        QVERIFY(cursorSuspended);
        QVERIFY(!main.findChild<QWidget*>(QStringLiteral("DarkenWidgetCover")));
        // The same wait cursor must be back after the question, not merely some cursor; the null
        // check guards the call to shape().
        QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        QCOMPARE(QorServices::QorProgressBar::isRunning(), progressRunning);
        QVERIFY(!QorServices::QorProgressBar::isPaused());
    }

    void notShownInTestMode()
    {
        testkit::InteractionScript script;
        rs_setAnyTest(true);
        // In test mode the static form reports "no choice", yet exec() on an object below returns
        // 1 with choice still empty. A caller therefore has to look at choice and not at the
        // result of exec() alone.
        QCOMPARE(QorServices::SelectionMessage<int>::exec(nullptr, "Frage", "?", QString(), intButtons(), 0, QString()), -1);
        QorServices::SelectionMessage<Choices> m(nullptr, "Frage", "?", {{Senden, "ICON_GO", kIcon, "Senden"}}, 0, QString());
        QCOMPARE(m.exec(), 1);
        QVERIFY(!m.choice.has_value());
        QCOMPARE(script.asked().size(), 0);
    }

    void terminalApplicationWarnsEachTime_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::newRow("terminal") << false;
        QTest::newRow("terminal in test mode") << true;
    }

    // The terminal flag wins over test mode: both rows expect the warning, and no question is
    // raised in either.
    void terminalApplicationWarnsEachTime()
    {
        QFETCH(bool, testMode);
        testkit::InteractionScript script;
        rs_setAnyTest(testMode);
        QorServices::AppContext::setTerminalApplication(true);
        QorServices::SelectionMessage<int> m(nullptr, "Frage", "?", intButtons(), 0, QString());
        // ignoreMessage covers one occurrence and fails the test if the message does not come.
        // Repeating it before the second exec() proves that the warning is not limited to the
        // first call.
        QTest::ignoreMessage(QtWarningMsg, "message box in terminal application");
        QCOMPARE(m.exec(), 1);
        QTest::ignoreMessage(QtWarningMsg, "message box in terminal application");
        QCOMPARE(m.exec(), 1);
        QCOMPARE(m.choice, -1);
        QCOMPARE(script.asked().size(), 0);
    }

    void emptyListClosesWithoutChoice()
    {
        testkit::InteractionScript script;
        // An answer is queued, but an empty list has no button 0 for it to hit.
        script.answerButton(0);
        QCOMPARE(QorServices::SelectionMessage<int>::exec(nullptr, "Frage", "?", QString(), {}, 64, QString()), -1);
    }

    void checkBox()
    {
        testkit::InteractionScript script;
        script.answerButton(1);
        QorServices::SelectionMessage<int> m(nullptr, "Frage", "?", intButtons(), 0, QString());
        m.setCheckBoxVisible(true);
        m.setCheckBoxText(QStringLiteral("Diese Auswahl nicht mehr anbieten"));
        // The tick is set before exec() and must still be readable after a button has closed the
        // box.
        m.setCheckBoxChecked(true);
        m.exec();
        QCOMPARE(m.choice, 7);
        QVERIFY(m.checkBoxIsChecked());
    }
};

QTEST_MAIN(TestSelectionMessage)
#include "tst_selectionmessage.moc"
