/*
 * Tests the theme filter from single rows up to the functions that open it. Rows show entries
 * built from the case's filter word, its input and the open dialogs; the dialog gathers the rows,
 * and an accepted OK writes the choice back as a bit word. filterDlg() runs the dialog under the
 * window's filterActive property, and in the allowance and findings modes asks a choice question
 * instead. Case, project mode, order mode and window stack are global, so init() and cleanup()
 * reset them, and tests set their state before building a view.
 */
#include "mainapp/commandtestwindow.h"
#include "mainapp/filter/filterdlg.h"
#include "mainapp/filter/qor_themefilter.h"
#include "mainapp/filter/themefilterentryview.h"
#include "QorSdkGui/groupbox.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/pixmaptoggle.h"
#include "kbae20/gef_.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/widgets/rsinfobutton.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsordermode.h"
#include "kgui20/dataview/verwaltung.h"
#include "testkit/testkit.h"
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The word expected after OK with all rows on: all 32 bits but 0x20000. Masking one bit switches a
// theme off, so KV (0x8) off gives 0xFFFDFFF7 and VV (0x100) off gives 0xFFFDFEFF.
const unsigned int All = 0xFFFDFFFFu;

Vezave* vezave() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

// Returns null when no row has that name. Callers use the result unchecked, so the name must exist
// in the column searched.
QOR::ThemeFilterEntryView* row(const QList<QOR::ThemeFilterEntryView*>& rows, const QString& name)
{
    for (QOR::ThemeFilterEntryView* r : rows)
        if (r->entry().name() == name)
            return r;
    return nullptr;
}

// Builds the entries afresh on each call, so filter bits and input must be set beforehand. An
// unknown name gives a default-constructed entry, not an error.
ThemeFilterEntry entryOf(const QString& name)
{
    for (const ThemeFilterEntry& e : buildThemeFilterEntries(ProjektIndex::activeIndex()))
        if (e.name() == name)
            return e;
    return ThemeFilterEntry();
}

QString fileProperty(const QString& key) { return rsOptionsGlobal::getInstance()->getOptionString(key, "FileProperties"); }

// Locked rows are disabled and skipped, so a theme with input stays on; okAndCancel() relies on
// this.
void setAllIncome(QOR::ThemeFilter* d, bool on)
{
    for (QOR::ThemeFilterEntryView* r : d->incomeViews())
        if (r->switchButton()->isEnabled())
            r->switchButton()->setChecked(on);
}
} // namespace

class TestThemeFilterDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void init()
    {
        // The new home is in place before projects and options are touched.
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        QOR::Project::setCurrentModi(ProgramMode::EST);
        QOR::global::GetGlobal()->SetWelcherFreibetrag(-1);
        rs_setOrderMode(QString());
        rsMainWidgetFactory::clearOpenedDialogPaths();
    }
    // Also runs after a failed check, which returns early and skips the rest of the test body. The
    // test's local window is gone by then, so the global pointer to it must be cleared.
    void cleanup()
    {
        GetFensterStack(1)->KillAll();
        rs_setCommonMainWindow(nullptr);
        rs_setOrderMode(QString());
        m_home.reset();
    }

    // A locked row shows the mark and a switch that is on and cannot be turned off.
    void rowShowsItsEntry_data()
    {
        QTest::addColumn<bool>("bitSet");
        QTest::addColumn<bool>("input");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("on") << true << false << true << true;
        QTest::newRow("off") << false << false << false << true;
        QTest::newRow("locked by input") << false << true << true << false;
    }
    // In the locked row the KV bit is off (0xFFFDFFF7), yet the switch must be on and disabled:
    // input outranks the stored bit.
    void rowShowsItsEntry()
    {
        QFETCH(bool, bitSet);
        QFETCH(bool, input);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        vezave()->setMainFilter(bitSet ? All : All & ~0x8u);
        if (input)
            vezave()->setValueAt("Ea_[M]\\Kv0001_\\kv1_Kreditinstitut", DatenTyp("Bank"));
        const ThemeFilterEntry entry = entryOf("KV");
        QOR::ThemeFilterEntryView view(entry, nullptr);
        QCOMPARE(view.switchButton()->isChecked(), checked);
        QCOMPARE(view.switchButton()->isEnabled(), enabled);
        const QString title = view.findChild<QLabel*>("themeTitle")->text();
        QCOMPARE(title.startsWith(entry.title()), true);
        // The mark follows the title, hence startsWith() above. It must appear for the row with
        // input and not for the other two.
        QCOMPARE(title.contains("*</font>"), input);
        QVERIFY(!title.contains("$COLOR"));
        const qorTooltipInfo tip = view.findChild<rsInfoButton*>()->tooltipInfo();
        QCOMPARE(tip.title(), entry.title());
        QCOMPARE(tip.text(), entry.tooltip());
    }

    // Clicks report the switch; Return and Enter flip it without a report, Shift+Return too.
    void rowKeyboard()
    {
        // One report is expected in total: the click turns KV off and emits false, then Return
        // turns it on again and the count stays at 1. currentEntry() must follow the key press all
        // the same.
        vezave()->setMainFilter(All);
        QWidget frame;
        auto* layout = new QVBoxLayout(&frame);
        auto* first = new QOR::ThemeFilterEntryView(entryOf("KV"), &frame);
        auto* second = new QOR::ThemeFilterEntryView(entryOf("VV"), &frame);
        layout->addWidget(first);
        layout->addWidget(second);
        frame.show();
        // Without an active window focusWidget() would be null and the focus checks could not
        // hold.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QSignalSpy reported(first, &QOR::ThemeFilterEntryView::checkedChanged);
        first->switchButton()->click();
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.last().first().toBool(), false);
        first->switchButton()->setFocus();
        QTest::keyClick(first->switchButton(), Qt::Key_Return);
        QCOMPARE(first->switchButton()->isChecked(), true);
        QCOMPARE(reported.count(), 1);
        QCOMPARE(first->currentEntry().shown(), true);
        // On as Tab does: the info buttons take no focus.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(second->switchButton()));
        second->switchButton()->setFocus();
        // With Shift the focus goes back instead of on: the second row turns off and the first
        // gets the focus.
        QTest::keyClick(second->switchButton(), Qt::Key_Enter, Qt::ShiftModifier);
        QCOMPARE(second->switchButton()->isChecked(), false);
        QCOMPARE(second->currentEntry().shown(), false);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(first->switchButton()));
    }

    void columnsFollowTheOrderMode_data()
    {
        QTest::addColumn<QString>("orderMode");
        QTest::addColumn<QStringList>("right");
        QTest::newRow("rv") << "rv" << QStringList{"Persönliche Angaben", "Allgemeine Ausgaben", "Sonstige Angaben"};
        QTest::newRow("standard") << "" << QStringList{"Persönliche Angaben", "Sonderausgaben", "Außergewöhnliche Belastungen",
                                                       "Pflege und Heimunterbringung", "Sonstige Angaben"};
    }
    // The mode regroups the same themes: 14 income and 10 other rows both times, in three
    // right-hand groups for "rv" and five in the standard order. Nothing is locked, so there is no
    // lock note.
    void columnsFollowTheOrderMode()
    {
        QFETCH(QString, orderMode);
        QFETCH(QStringList, right);
        rs_setOrderMode(orderMode);
        QOR::ThemeFilter d(nullptr, false);
        QCOMPARE(d.windowTitle(), QStringLiteral("Themen auswählen"));
        QCOMPARE(d.columnTitles(true), QStringList{"Einkünfte"});
        QCOMPARE(d.columnTitles(false), right);
        QCOMPARE(d.incomeViews().size(), 14);
        QCOMPARE(d.otherViews().size(), 10);
        QVERIFY(!d.lockNote());
    }

    // Walks one dialog from all shown to all hidden and back. Select all is disabled while nothing
    // is hidden, deselect all once nothing is left on. With no row locked, 14 income and 10 other
    // themes make the 24 hidden ones.
    void buttonsAndHiddenLine()
    {
        vezave()->setMainFilter(All);
        QOR::ThemeFilter d(nullptr, false);
        QVERIFY(!d.selectAllButton()->isEnabled());
        QVERIFY(d.deselectAllButton()->isEnabled());
        QVERIFY(d.hiddenLabel()->isHidden());
        row(d.otherViews(), "SA0018")->switchButton()->click();
        QVERIFY(d.selectAllButton()->isEnabled());
        QVERIFY(!d.hiddenLabel()->isHidden());
        QCOMPARE(d.hiddenLabel()->text(), QStringLiteral("1 Thema ist ausgeblendet"));
        row(d.otherViews(), "SA0017")->switchButton()->click();
        QCOMPARE(d.hiddenLabel()->text(), QStringLiteral("2 Themen sind ausgeblendet"));
        d.deselectAll();
        QCOMPARE(d.hiddenLabel()->text(), QStringLiteral("24 Themen sind ausgeblendet"));
        QVERIFY(!d.deselectAllButton()->isEnabled());
        d.selectAll();
        QVERIFY(d.hiddenLabel()->isHidden());
    }

    // OK needs a kind of income; a locked one counts. Cancel leaves the filter alone.
    void okAndCancel_data()
    {
        QTest::addColumn<bool>("incomeInput");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("logOnCancel");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("protocolEntries");
        QTest::newRow("OK without income") << false << true << false << false << 0;
        QTest::newRow("OK, income locked") << true << true << false << true << 1;
        QTest::newRow("cancel") << false << false << false << false << 0;
        QTest::newRow("cancel with log") << false << false << true << false << 1;
    }
    // The income rows are switched off before the button is pressed, so the wage input alone
    // decides whether OK still finds a kind of income.
    void okAndCancel()
    {
        QFETCH(bool, incomeInput);
        QFETCH(bool, ok);
        QFETCH(bool, logOnCancel);
        QFETCH(bool, accepted);
        QFETCH(int, protocolEntries);
        // The word that a refused or cancelled run must leave in place.
        const unsigned int before = Vezave::getFilterDefaultValue();
        if (incomeInput)
            vezave()->setValueAt("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber", DatenTyp("Firma"));
        testkit::InteractionScript script;
        script.answerButton(0);
        QOR::ThemeFilter d(nullptr, logOnCancel);
        QCOMPARE(bool(d.lockNote()), incomeInput);
        if (incomeInput)
            QCOMPARE(d.lockNote()->text().contains("enthalten Eingaben. Diese können Sie daher nicht abwählen."), true);
        setAllIncome(&d, false);
        if (ok)
            d.okClicked();
        else
            d.cancelClicked();
        // The slots are called directly, without exec(), so the outcome is read from result(). A
        // refused OK leaves it unaccepted, just as Cancel does.
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        QCOMPARE(script.asked().size(), ok && !incomeInput ? 1 : 0);
        if (ok && !incomeInput) {
            QCOMPARE(script.last().title, QStringLiteral("Hinweis"));
            QCOMPARE(script.last().text, QStringLiteral("Wählen Sie bitte mindestens eine Einkunftsart aus."));
            QVERIFY(!row(d.incomeViews(), "KV")->switchButton()->isChecked());   // choices kept
        }
        // Accepting logs one entry, and so does cancelling with logOnCancel set; a refused OK logs
        // none.
        QCOMPARE(ProjektIndex::activeIndex().GetProtokoll()->count(), protocolEntries);
        // Fourteen income rows less the locked wage leave 13, the number of bits in 0x1FC09E8. The
        // accepted word is therefore 0xFE01F617.
        const unsigned int expected = accepted ? (All & ~0x1FC09E8u) : before;   // income off except the locked wage
        QCOMPARE(vezave()->getMainFilter(), expected);
        QCOMPARE(fileProperty("FallThemenfilterAufgerufen"), accepted ? QStringLiteral("1") : QString());
    }

    // The VV bit is cleared first, so a switch that is on must come from the open dialog editing
    // Vv0001_. That dialog is pushed before the ThemeFilter is built, so the rows can take it into
    // account.
    void openThemeIsLocked()
    {
        vezave()->setMainFilter(All & ~0x100u);
        zWinDialog dlg;
        dlg.SetEditDatenPtr(vezave()->GetDB("Ea_[M]\\Vv0001_"), 0);
        GetFensterStack(1)->push(&dlg);
        QOR::ThemeFilter d(nullptr, false);
        QOR::ThemeFilterEntryView* vv = row(d.incomeViews(), "VV");
        QVERIFY(vv->switchButton()->isChecked());
        QVERIFY(!vv->switchButton()->isEnabled());
        QVERIFY(d.lockNote()->text().contains("markierten Themen sind gerade geöffnet."));
        // dlg is a local object, so the window stack must drop its pointer before the function
        // ends.
        GetFensterStack(1)->remove(&dlg);
    }

    // Arrow keys move between the columns to the nearest open row.
    void arrowKeysCrossColumns()
    {
        QOR::ThemeFilter d(nullptr, false);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QOR::PixmapToggle* ea = d.incomeViews().first()->switchButton();
        ea->setFocus();
        QTest::keyClick(ea, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.otherViews().first()->switchButton()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ea));
    }

    void filterQuestionThemes_data()
    {
        QTest::addColumn<QString>("action");   // "cancel", "ok", "ok without KV"
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("changed");
        QTest::newRow("cancel") << "cancel" << false << false;
        QTest::newRow("ok, first choice") << "ok" << true << true;   // the word of a new case has no choice yet
        QTest::newRow("ok without KV") << "off" << true << true;
    }
    void filterQuestionThemes()
    {
        QFETCH(QString, action);
        QFETCH(bool, confirmed);
        QFETCH(bool, changed);
        CommandTestWindow w;
        rs_setCommonMainWindow(&w);
        testkit::InteractionScript script;
        // The lambda runs while filterDlg() has the dialog open, the moment at which filterActive
        // must be true. After the return it must be false again.
        script.answerDialog([&](QDialog* dialog) {
            auto* d = qobject_cast<QOR::ThemeFilter*>(dialog);
            QVERIFY(d);
            QVERIFY(w.property("filterActive").toBool());
            if (action == "off")
                row(d->incomeViews(), "KV")->switchButton()->setChecked(false);
            if (action == "cancel")
                d->cancelClicked();
            else
                d->okClicked();
        });
        // Preset to the opposite of the expected value, so the check passes only if filterDlg()
        // writes it.
        bool ok = !confirmed;
        QCOMPARE(filterDlg(&w, ok, false), changed);
        QCOMPARE(ok, confirmed);
        QCOMPARE(script.pending(), 0);
        QCOMPARE(w.property("filterActive").toBool(), false);
        QCOMPARE(w.vezaveUpdates, changed ? 1 : 0);
        // Cancel keeps the default word, OK stores 0xFFFDFFFF, and OK without KV stores
        // 0xFFFDFFF7. The default differs from All, so confirming the untouched rows of a new case
        // still counts as a change.
        QCOMPARE(vezave()->getMainFilter(), action == "cancel" ? Vezave::getFilterDefaultValue() : action == "ok" ? All : All & ~0x8u);
        // A second run with the stored choice confirmed changes nothing.
        if (action == "ok") {
            script.answerDialog([](QDialog* dialog) { qobject_cast<QOR::ThemeFilter*>(dialog)->okClicked(); });
            QCOMPARE(filterDlg(&w, ok, false), false);
            QCOMPARE(ok, true);
        }
    }

    void filterQuestionGuards_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<bool>("lotse");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("interview on") << ProgramMode::EST << true << false << true << false;
        QTest::newRow("already asking") << ProgramMode::EST << false << true << false << true;
        QTest::newRow("allowance, already asking") << ProgramMode::FREIBETRAG << false << true << false << true;
        QTest::newRow("EÜR") << ProgramMode::EUE << false << false << false << true;
    }
    // These calls must return without asking and without touching the filter. With the interview
    // on, the result is true and ok false; in the other rows it is the reverse. The EÜR row sets
    // neither flag, so the mode alone ends the call.
    void filterQuestionGuards()
    {
        QFETCH(unsigned long, mode);
        QFETCH(bool, lotse);
        QFETCH(bool, running);
        QFETCH(bool, result);
        QFETCH(bool, confirmed);
        CommandTestWindow w;
        rs_setCommonMainWindow(&w);
        w.setProperty("filterActive", running);
        rsOptionsGlobal::getInstance()->updateOptionData("Lotse", QString(), lotse ? 1 : 0);
        testkit::InteractionScript script;
        bool ok = !confirmed;
        QCOMPARE(filterDlgPur(&w, mode, ok, false, false), result);
        QCOMPARE(ok, confirmed);
        QCOMPARE(script.asked().size(), 0);
        QCOMPARE(vezave()->getMainFilter(), Vezave::getFilterDefaultValue());
    }

    // Wage-tax reduction: simplified (-3) or full (-1) application.
    void allowanceQuestion_data()
    {
        // Kind 1 goes with filter -3 and kind 0 with -1. Button 0 picks the simplified
        // application, button 1 the full one.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("answer");   // button, -1 closed
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("newFilter");
        QTest::addColumn<int>("newKind");
        QTest::newRow("simplified again") << 1 << -3 << 0 << false << -3 << 1;
        QTest::newRow("simplified to full") << 1 << -3 << 1 << true << -1 << 0;
        // Filter 0 is neither application, so choosing simplified is a change: filter 0 becomes -3
        // and kind 0 becomes 1.
        QTest::newRow("new case, simplified") << 0 << 0 << 0 << true << -3 << 1;
        QTest::newRow("closed") << 1 << -3 << -1 << false << -3 << 1;
    }
    void allowanceQuestion()
    {
        QFETCH(int, kind);
        QFETCH(int, filter);
        QFETCH(int, answer);
        QFETCH(bool, changed);
        QFETCH(int, newFilter);
        QFETCH(int, newKind);
        QOR::Project::setCurrentModi(ProgramMode::FREIBETRAG);
        QOR::global::GetGlobal()->SetWelcherFreibetrag(kind);
        vezave()->setFreibetragFilter(filter);
        CommandTestWindow w;
        rs_setCommonMainWindow(&w);
        // Shows whether open windows are closed: a changed filter must leave the stack empty, an
        // unchanged one must leave this dialog on it.
        RecordingDialog* open = new RecordingDialog(&w);
        GetFensterStack(1)->push(open);
        testkit::InteractionScript script;
        script.answerButton(answer);
        bool ok = false;
        QCOMPARE(filterDlg(&w, ok, false), changed);
        // True even when the question was closed, unlike the theme dialog, where cancelling gives
        // false.
        QVERIFY(ok);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().kind, QorServices::Question::Choice);
        QCOMPARE(script.last().buttons.size(), 2);
        QCOMPARE(vezave()->getFreibetragFilter(), newFilter);
        QCOMPARE(QOR::global::GetGlobal()->getWelcherFreibetrag(), newKind);
        QCOMPARE(fileProperty("FallThemenfilterAufgerufen"), QStringLiteral("1"));
        QCOMPARE(w.property("filterActive").toBool(), false);
        QCOMPARE(w.vezaveUpdates, changed ? 1 : 0);
        QCOMPARE(GetFensterStack(1)->count(), changed ? 0 : 1);
        // Gives queued events a turn before the opened paths are read. Either button leads to
        // "UEBER[M]", whether or not the filter changed; closing the question does not.
        QCoreApplication::processEvents();
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths().count("UEBER[M]"), answer >= 0 ? 1 : 0);
        GetFensterStack(1)->KillAll();
    }

    // Declaration of findings: 2 separate and uniform, 3 separate; a switch with input asks first.
    void findingsQuestion_data()
    {
        // Button 0 means kind 2 and button 1 kind 3. Consent is asked when the button differs from
        // the current kind and there is input, so "same kind" gets one question despite its input.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("input");
        QTest::addColumn<int>("answer");     // button of the choice box, -1 closed
        QTest::addColumn<QString>("consent"); // answer to the change question, empty: not asked
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("newKind");
        QTest::newRow("uniform to separate") << 2 << false << 1 << "" << true << 3;
        QTest::newRow("with input, no") << 2 << true << 1 << "Nein" << false << 2;
        QTest::newRow("with input, yes") << 2 << true << 1 << "Ja" << true << 3;
        QTest::newRow("separate to uniform") << 3 << false << 0 << "" << true << 2;
        QTest::newRow("same kind") << 3 << true << 1 << "" << false << 3;
        // Without a kind the answer changes nothing: the value stays -1, and the call still
        // confirms.
        QTest::newRow("no kind yet") << -1 << false << 0 << "" << false << -1;
        QTest::newRow("closed") << 2 << false << -1 << "" << false << 2;
    }
    void findingsQuestion()
    {
        QFETCH(int, kind);
        QFETCH(bool, input);
        QFETCH(int, answer);
        QFETCH(QString, consent);
        QFETCH(bool, changed);
        QFETCH(int, newKind);
        QOR::Project::setCurrentModi(ProgramMode::GEF_ONLY);
        QOR::global::GetGlobal()->SetWelcherFreibetrag(kind);
        vezave()->GetDB(Gef_::elementPath());
        if (input)
            vezave()->setValueAt("Gef_[M]\\Gef0001_\\gef1_Bezeichnung", DatenTyp("Brüder GbR"));
        CommandTestWindow w;
        rs_setCommonMainWindow(&w);
        // Set beforehand, so the check after the call can tell that filterDlg() put it back to
        // false.
        w.setProperty("gefAssiCalled", true);
        testkit::InteractionScript script;
        // Answers are queued in the order of the questions: the choice by button index, then the
        // consent by button text. pending() at 0 shows that none was left over.
        script.answerButton(answer);
        if (!consent.isEmpty())
            script.answerButton(consent);
        bool ok = false;
        QCOMPARE(filterDlg(&w, ok, false), changed);
        QVERIFY(ok);
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.asked().size(), consent.isEmpty() ? 1 : 2);
        if (!consent.isEmpty())
            QCOMPARE(script.last().title, QStringLiteral("Frage zur Umstellung"));
        QCOMPARE(QOR::global::GetGlobal()->getWelcherFreibetrag(), newKind);
        QCOMPARE(w.property("gefAssiCalled").toBool(), false);
        QCOMPARE(fileProperty("FallThemenfilterAufgerufen"), QStringLiteral("1"));
        auto* gef = dynamic_cast<Gef_*>(vezave()->GetDB(Gef_::elementPath(), true, false, true));
        QVERIFY(gef);
        // The element receives its kind through a change. After "with input, no" the global kind
        // is still 2 while the element holds 0; after "with input, yes" both are 3.
        QCOMPARE(gef->kind(), changed ? newKind : 0);
    }
};

QTEST_MAIN(TestThemeFilterDialog)
#include "tst_themefilterdialog.moc"
