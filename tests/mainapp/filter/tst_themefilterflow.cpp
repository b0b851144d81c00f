// The theme filter as a user meets it in the main window: the interview of a new income-tax
// case asks for the themes, the navigation leaves out what was switched off, and the choice
// comes back with the saved case.
#include "mainapp/filter/qor_themefilter.h"
#include "mainapp/filter/themefilterentryview.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkGui/pixmaptoggle.h"
#include "kcore20/program/project.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rscentralwidget.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/navigation/rsnaviview.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
// The flow closes the case and opens it again within one test, so the pointer has to be fetched
// anew each time rather than kept.
Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

// Searches both halves of the dialog, income first. The row found is a widget of the dialog and
// may be used only while that is open. Callers use the result unchecked, so the name must be one
// the dialog shows.
QOR::ThemeFilterEntryView* row(QOR::ThemeFilter* d, const QString& name)
{
    for (QOR::ThemeFilterEntryView* r : d->incomeViews() + d->otherViews())
        if (r->entry().name() == name)
            return r;
    return nullptr;
}
} // namespace

class TestThemeFilterFlow : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

    rsNaviView* navi() const { return qobject_cast<rsCentralWidget*>(m_win->centralWidget())->naviView(); }
    // Calls the command handler directly instead of posting an event, so any dialog it opens has
    // been answered and closed by the time the result is returned.
    long send(int id)
    {
        rsCommandEvt evt(id, 0L);
        return m_win->command(&evt);
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        // The mode has to stand before the window is created, because the navigation is built for
        // the current mode.
        QOR::Project::setCurrentModi(ProgramMode::EST);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        m_win->show();
        qobject_cast<rsCentralWidget*>(m_win->centralWidget())->updateCentralWidget();
    }
    void cleanup()
    {
        // Teardown runs against the setup: first the global pointer to the window goes, then the
        // window, and last the home directory it worked in.
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    void interviewAsksForThemesOnce()
    {
        // Input under EA makes that theme one the dialog must not let the user switch off;
        // wageLocked checks this further down.
        fall()->setValueAt("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber", DatenTyp("Firma"));
        QVERIFY(navi()->shownDlgPaths().contains("EA[M]\\KV0001"));
        testkit::InteractionScript script;
        bool wageLocked = false;
        // The answer is registered before the command is sent, since the dialog blocks inside it.
        // Findings are copied to locals because the dialog is gone afterwards; a failing QVERIFY
        // in here leaves just the lambda.
        script.answerDialog([&](QDialog* dialog) {
            auto* d = qobject_cast<QOR::ThemeFilter*>(dialog);
            QVERIFY(d);
            QOR::PixmapToggle* wage = row(d, "EA")->switchButton();
            // A locked theme is shown as switched on and disabled at once; either sign alone would
            // not do.
            wageLocked = wage->isChecked() && !wage->isEnabled();
            row(d, "KV")->switchButton()->setChecked(false);
            row(d, "SA0018")->switchButton()->setChecked(false);
            d->okClicked();
        });
        QCOMPARE(send(1412), 1L);
        QVERIFY(wageLocked);
        QCOMPARE(script.asked().first().kind, QorServices::Question::Dialog);
        QCOMPARE(script.asked().size(), 1);   // then the interview starts at the first question
        QVERIFY(rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Lotse"), QString()));
        QStringList shown = navi()->shownDlgPaths();
        QVERIFY(!shown.contains("EA[M]\\KV0001"));
        QVERIFY(!shown.contains("SO[M]\\SA0018"));
        QVERIFY(shown.contains("EA[M]\\EA0001"));
        QVERIFY(shown.contains("EA[M]\\VV0001"));
        // Starts at -1, a value no count can have, so a call that leaves it untouched would be
        // noticed. The two hidden themes are KV and SA0018.
        int hidden = -1;
        m_win->countThemefilter(hidden);
        QCOMPARE(hidden, 2);
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("FallThemenfilterAufgerufen", "FileProperties"), 1);

        // Asked once: switching off and on again asks no more.
        QCOMPARE(send(1412), 1L);
        // The first call switched the interview off, this one switches it on again. The number of
        // questions staying at 1 shows that the theme dialog was skipped.
        QCOMPARE(send(1412), 1L);
        QCOMPARE(script.asked().size(), 1);

        // The choice is part of the case file.
        const unsigned int word = fall()->getMainFilter();
        // Answers the question for a file name. No extension is given here; the saved file is
        // opened below as themen.tl20.
        script.answerText(m_home->path() + "/themen");
        QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 1);
        send(3079);
        QVERIFY(m_win->getFName().isEmpty());
        // Closing returns to the mode selection; the case is reopened in its mode.
        QOR::Project::setCurrentModi(1);
        m_win->rebuildNaviView();
        QVERIFY(navi()->shownDlgPaths().contains("EA[M]\\KV0001"));
        QCOMPARE(m_win->openFileFlow(m_home->path() + "/themen.tl20", 0, false), 1);
        // Lets work queued while opening finish before the word and the navigation are compared.
        QCoreApplication::processEvents();
        QCOMPARE(fall()->getMainFilter(), word);
        // The protocol is saved along with the filter word, so the note that the themes were
        // chosen survives the round trip too.
        QVERIFY(ProjektIndex::activeIndex().GetProtokoll()->isThemefilterCalled(2020));
        shown = navi()->shownDlgPaths();
        QVERIFY(!shown.contains("EA[M]\\KV0001"));
        QVERIFY(shown.contains("EA[M]\\EA0001"));

        // "Themen auswählen" shows the stored choice; switched on again, the theme is back.
        bool kvOff = false;
        script.answerDialog([&](QDialog* dialog) {
            auto* d = qobject_cast<QOR::ThemeFilter*>(dialog);
            // Read before the switch is changed, so it reports the stored choice and not the new
            // one.
            kvOff = !row(d, "KV")->switchButton()->isChecked();
            row(d, "KV")->switchButton()->setChecked(true);
            d->okClicked();
        });
        QCOMPARE(send(1350), 1L);
        QVERIFY(kvOff);
        QVERIFY(navi()->shownDlgPaths().contains("EA[M]\\KV0001"));
    }

    void cancelledQuestionKeepsTheInterviewOff()
    {
        testkit::InteractionScript script;
        // Cancelling still counts as a handled command, hence the result 1, but the filter word
        // keeps its default and no protocol entry is made.
        script.answerDialog([](QDialog* dialog) { qobject_cast<QOR::ThemeFilter*>(dialog)->cancelClicked(); });
        QCOMPARE(send(1412), 1L);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(fall()->getMainFilter(), Vezave::getFilterDefaultValue());
        QVERIFY(!ProjektIndex::activeIndex().GetProtokoll()->isThemefilterCalled(2020));
    }
};

QTEST_MAIN(TestThemeFilterFlow)
#include "tst_themefilterflow.moc"
