// The main window's show slots, its help routing and the font-size menu.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "kgui20/mainwindow/qorlesezeichenflyout.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/help/rssearchwidget.h"
#include "kgui20/help/venohelp.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorplatformapi512/testflags.h"
#include "QorSdkGui/font.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDesktopWidget>
#include <QMenu>
#include <QtTest>

namespace {
class RecordingWindow : public rsDroMainWindow
{
public:
    long commandFirst(rsCommandEvt* evt) override
    {
        commands << evt->getCommandId();
        return 1;
    }
    QList<int> commands;
};

class RecordingDialog : public zWinDialog
{
public:
    using zWinDialog::zWinDialog;
    long command(rsCommandEvt* evt) override
    {
        received << evt->getCommandId();
        return 1;
    }
    QList<int> received;
};

QString fachhilfe() { return QOR::global::GetGlobal()->getfachhilf_hlp(); }
} // namespace

class TestShowSlots : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<RecordingWindow> m_win;

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        QOR::Project::setAvailableModi(0x1);
        QOR::Project::setCurrentModi(0x1);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QOR::Font::instance()->setFontDelta(0);
        m_win.reset(new RecordingWindow);
        rs_setCommonMainWindow(m_win.get());   // the main widget the sent commands go to
        QOR::VenoHelp::clearCalls();
    }
    void cleanup()
    {
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        QOR::Font::instance()->setFontDelta(0);
        m_home.reset();
    }

    void printSelectionIsStoredAndPosted_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("stpfl");
        QTest::addColumn<int>("gatte");
        QTest::newRow("taxpayer") << "Stpfl" << 1 << 0;
        QTest::newRow("spouse") << "ehegatte" << 0 << 1;
        QTest::newRow("unknown text: both") << "irgendwer" << 1 << 1;
    }
    void printSelectionIsStoredAndPosted()
    {
        QFETCH(QString, owner);
        QFETCH(int, stpfl);
        QFETCH(int, gatte);
        m_win->showPrintDialog(owner);
        QVERIFY(m_win->commands.isEmpty());   // posted, not sent
        QCoreApplication::processEvents();
        QCOMPARE(m_win->commands, QList<int>{3065});
        rsOptionsGlobal::reload();   // stored for good, not for the run only
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("AuswahlStpfl"), QStringLiteral("Printer")), stpfl);
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("AuswahlGatte"), QStringLiteral("Printer")), gatte);
    }

    void calculatorAndCheckAreSent()
    {
        m_win->showTaschenrechner();
        m_win->showPruefen();
        QCOMPARE(m_win->commands, (QList<int>{3031, 1330}));
    }

    void invoiceDetailsShowTheMacroOfTheId()
    {
        testkit::InteractionScript script;
        m_win->showRechnungDetails(17);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Rechnung"));
        // The id in decimal, the macro expanded once (without books it stays as it is).
        QCOMPARE(script.last().text, rs_replaceMacroText(QStringLiteral("$GETKONT(OFFENE_RECHNUNG_ID,17)")));
    }

    void bookmarksAndReceipts()
    {
        const int before = qorLesezeichenFlyout::openCount();
        m_win->showLesezeichenFlyout();
        QCOMPARE(qorLesezeichenFlyout::openCount(), before + 1);

        qorBelegabrufAssistent::clearShown();
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->Prt(true)->setLastVaStData(qorVaStDaten(QStringList{"Lohnsteuerbescheinigung"}, 0), false);
        QVERIFY(QMetaObject::invokeMethod(m_win.get(), "showVastBelege", Q_ARG(QStringList, QStringList{"Lohnsteuerbescheinigung"})));
        QCOMPARE(qorBelegabrufAssistent::shownAll().size(), 1);
        QCOMPARE(qorBelegabrufAssistent::shownAll().first().belege, QStringList{"Lohnsteuerbescheinigung"});
        QCOMPARE(qorBelegabrufAssistent::shownAll().first().names, QStringList{"Lohnsteuerbescheinigung"});
    }

    void helpPagesChooseTheirFile_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("fileId");   // 0: the technical help
        QTest::addColumn<QString>("shown");
        QTest::newRow("laws") << "gesetze/estg_10.html" << 1617 << "gesetze/estg_10.html";
        QTest::newRow("rulings") << "urteile/gesetze/x.html" << 1637 << "urteile/gesetze/x.html";
        QTest::newRow("instructions") << "verwaltungsanweisungen/a.html" << 1639 << "verwaltungsanweisungen/a.html";
        QTest::newRow("federal court") << "bfh/b.html" << 1657 << "bfh/b.html";
        QTest::newRow("case matters") << "BFH/b.html" << 0 << "BFH/b.html";
        QTest::newRow("other") << "est/aa0001.html" << 0 << "est/aa0001.html";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void helpPagesChooseTheirFile()
    {
        QFETCH(QString, page);
        QFETCH(int, fileId);
        QFETCH(QString, shown);
        m_win->showHelp(page);
        const QString file = fileId ? QOR::VenoHelp::getHelpFileName(fileId, ~0UL) : fachhilfe();
        QCOMPARE(QOR::VenoHelp::calls(), (QList<QOR::VenoHelp::Call>{{file, 2, shown}}));
    }

    void helpWithNamedFile()
    {
        m_win->showHelp(QStringLiteral("eigene.chm;gesetze/a.html;rest"));
        m_win->showHelp(QStringLiteral("andere.chm;b.html"));
        QCOMPARE(QOR::VenoHelp::calls(), (QList<QOR::VenoHelp::Call>{{"eigene.chm", 2, "gesetze/a.html"},
                                                                      {"andere.chm", 2, "b.html"}}));
    }

    void helpOnTheCurrentWork()
    {
        m_win->showHelp(1606);
        QCoreApplication::processEvents();
        QCOMPARE(m_win->commands, QList<int>{1605});

        m_win->commands.clear();
        RecordingDialog dialog;
        GetFensterStack(1)->push(&dialog);
        m_win->showHelp(1606);
        QCoreApplication::processEvents();
        GetFensterStack(1)->remove(&dialog);
        QCOMPARE(dialog.received, QList<int>{903});
        QVERIFY(m_win->commands.isEmpty());
    }

    // The menu's entries follow the bounds; a step is stored under the screen's width.
    void fontMenuAtItsBounds()
    {
        QOR::Font* font = QOR::Font::instance();
        auto enabled = [&] {
            std::unique_ptr<QMenu> menu(m_win->buildFontSizeMenu());
            QList<bool> e;
            for (QAction* a : menu->actions())
                e << a->isEnabled();
            return e;
        };
        QCOMPARE(enabled(), (QList<bool>{true, false, true}));
        for (int i = 0; i < 20; ++i)
            m_win->incCurrentFont();
        QCOMPARE(font->fontDelta(), QOR::Font::kMaxDelta);
        QCOMPARE(enabled(), (QList<bool>{false, true, true}));
        const int changes = m_win->fontSizeChanges();
        m_win->incCurrentFont();   // at the bound: nothing
        QCOMPARE(m_win->fontSizeChanges(), changes);
        for (int i = 0; i < 20; ++i)
            m_win->decCurrentFont();
        QCOMPARE(font->fontDelta(), QOR::Font::kMinDelta);
        QCOMPARE(enabled(), (QList<bool>{true, true, false}));
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(m_win->fontDeltaOptionKey(), QStringLiteral("Private"), 99),
                 QOR::Font::kMinDelta);
        const QRect area = QApplication::desktop()->availableGeometry(m_win.get());
        QCOMPARE(m_win->fontDeltaOptionKey(), QStringLiteral("QOR::Font::Delta-%1").arg(area.width()));
    }

    void fontMenuEntryRunsItsSlot()
    {
        testkit::InteractionScript script;
        script.answerButton(QStringLiteral("Schrift vergrößern"));
        m_win->showFontSizeMenu();
        QCOMPARE(QOR::Font::instance()->fontDelta(), 1);
        QCOMPARE(script.last().buttons, (QStringList{"Schrift vergrößern", "Standardgröße", "Schrift verkleinern"}));
    }

    void resetAndSetFont()
    {
        auto* search = new rsSearchWidget(m_win.get());
        const int start = m_win->fontSizeChanges();
        m_win->resetCurrentFont();   // already 0: still stored and refreshed
        QCOMPARE(m_win->fontSizeChanges(), start + 1);
        QVERIFY(search->rebuildPending());
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(m_win->fontDeltaOptionKey(), QStringLiteral("Private"), 99), 0);
        m_win->setCurrentFont(0);   // the current value: nothing
        QCOMPARE(m_win->fontSizeChanges(), start + 1);
        m_win->setCurrentFont(2);
        QCOMPARE(m_win->fontSizeChanges(), start + 2);
        QCOMPARE(QOR::Font::instance()->fontDelta(), 2);
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(m_win->fontDeltaOptionKey(), QStringLiteral("Private"), 99), 2);
    }
};

QTEST_MAIN(TestShowSlots)
#include "tst_showslots.moc"
