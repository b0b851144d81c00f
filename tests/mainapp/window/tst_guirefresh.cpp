#include "mainapp/rsdromainwindow.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/autosave.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "kreli20/zeigevezave.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/navigation/rsnaviview.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
// Counts what the refresh after a dialog asks of the window.
class RecordingWindow : public rsDroMainWindow
{
public:
    int toolbarUpdates = 0;
    int defaultViewers = 0;
    void updateToolbar() override { ++toolbarUpdates; }
    void selectDefaultViewer(const bool&) override { ++defaultViewers; }
};

DatenBase* root() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
DatenBase* element(const QString& path) { return root()->GetDB(path, false, false, true); }
} // namespace

class TestGuiRefresh : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<RecordingWindow> m_win;

    bool recalculated(int before) const { return m_win->vezaveDataChanges() > before; }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        m_win.reset(new RecordingWindow);
        rs_setCommonMainWindow(m_win.get());
        rs_neuesProjekt(ProjektIndex::activeIndex());
    }
    void cleanup()
    {
        GetFensterStack(1)->KillAll();
        QCoreApplication::processEvents();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    void savedByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inAutoSave");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("recalculates");
        QTest::newRow("listed dialog, changed") << "Pl0001_ID" << false << true << false;
        QTest::newRow("other dialog") << "Aa0001_ID" << false << false << true;
        QTest::newRow("autosave, unchanged") << "Aa0001_ID" << true << false << false;
        QTest::newRow("autosave, changed") << "Aa0001_ID" << true << true << true;
    }
    void savedByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, inAutoSave);
        QFETCH(bool, changed);
        QFETCH(bool, recalculates);
        QSignalSpy finished(rsDialogObserver::getDialogObserver(), &rsDialogObserver::recalculatedFinished);
        ZeigeVezave* computation = ProjektIndex::activeIndex().getVezaveberechnungPtr();
        QVERIFY(computation);
        computation->setBerechnungNoetig(false);
        const int before = m_win->vezaveDataChanges();
        {
            std::unique_ptr<ScopedInAutoSave> writing(inAutoSave ? new ScopedInAutoSave : nullptr);
            m_win->checkAfterDataSaved(name, changed);
        }
        QCOMPARE(recalculated(before), recalculates);
        QCOMPARE(computation->isBerechnungNoetig(), recalculates);
        QCOMPARE(finished.count(), recalculates ? 1 : 0);
    }

    void savedDialog_data()
    {
        QTest::addColumn<int>("childId");
        QTest::addColumn<int>("parentType");
        QTest::addColumn<bool>("inAutoSave");
        QTest::addColumn<bool>("controlChanged");
        QTest::addColumn<bool>("onlyClears");
        QTest::addColumn<bool>("recalculates");
        QTest::newRow("ordinary dialog") << 1000 << -1 << false << false << false << true;
        QTest::newRow("no-recalculation id") << 17440 << -1 << false << false << false << false;
        QTest::newRow("7534 parent 148") << 7534 << 148 << false << false << false << false;
        QTest::newRow("7534 other parent") << 7534 << 12 << false << false << false << true;
        QTest::newRow("autosave, unchanged") << 1000 << -1 << true << false << false << false;
        QTest::newRow("autosave, changed") << 1000 << -1 << true << true << false << true;
        QTest::newRow("property only clears") << 1000 << -1 << false << false << true << false;
    }
    void savedDialog()
    {
        QFETCH(int, childId);
        QFETCH(int, parentType);
        QFETCH(bool, inAutoSave);
        QFETCH(bool, controlChanged);
        QFETCH(bool, onlyClears);
        QFETCH(bool, recalculates);
        zWinDialog dialog(nullptr, zResId(childId));
        DatenBase* edited = root()->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"));
        if (parentType >= 0)
            dialog.SetEditDatenPtr(edited, parentType);
        dialog.setControlChanged(controlChanged);
        if (onlyClears)
            dialog.setProperty("VEZAVEBERECHNUNG_NICHTDURCHFUEHREN", true);
        EPA_* contents = m_win->getViewController()->getPrintInfo();
        contents->getFInhalt(true);
        QVERIFY(contents->hasFInhalt());
        const int before = m_win->vezaveDataChanges();
        {
            std::unique_ptr<ScopedInAutoSave> writing(inAutoSave ? new ScopedInAutoSave : nullptr);
            m_win->checkAfterDataSaved(&dialog);
        }
        QCOMPARE(recalculated(before), recalculates);
        QCOMPARE(!contents->hasFInhalt(), recalculates || onlyClears);
    }

    void afterClose_data()
    {
        QTest::addColumn<int>("childId");
        QTest::addColumn<int>("viewer");   // the viewer shown; -2 none
        QTest::addColumn<bool>("formEntry");
        QTest::addColumn<int>("navi");
        QTest::addColumn<int>("viewers");
        QTest::addColumn<int>("toolbars");
        QTest::newRow("0: navigation, viewer, toolbar") << 0 << 1 << false << 1 << 1 << 1;
        QTest::newRow("0 with the start viewer shown") << 0 << 0 << false << 1 << 0 << 1;
        QTest::newRow("0 in form entry: no toolbar") << 0 << 1 << true << 1 << 1 << 0;
        QTest::newRow("1075: no navigation") << 1075 << 1 << false << 0 << 1 << 1;
        QTest::newRow("1097: toolbar only") << 1097 << 1 << false << 0 << 0 << 1;
        QTest::newRow("1080: toolbar even in form entry") << 1080 << 1 << true << 1 << 1 << 1;
        QTest::newRow("1080 without any viewer") << 1080 << -2 << false << 1 << 0 << 0;
        QTest::newRow("other dialog: nothing") << 4711 << 1 << false << 0 << 0 << 0;
        QTest::newRow("12640 outside EÜR: nothing") << 12640 << 1 << false << 0 << 0 << 0;
    }
    void afterClose()
    {
        QFETCH(int, childId);
        QFETCH(int, viewer);
        QFETCH(bool, formEntry);
        QFETCH(int, navi);
        QFETCH(int, viewers);
        QFETCH(int, toolbars);
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("Formularerfassung"), QString(), formEntry);
        if (viewer != -2)
            m_win->getViewController()->selectViewer(viewer);
        auto* dialog = new zWinDialog(nullptr, zResId(childId));
        dialog->setDlgPath(QStringLiteral("AA[M]\\AA0001"));
        const int naviBefore = m_win->naviUpdates();
        m_win->checkGuiAfterClose(dialog);
        delete dialog;   // the refresh runs later, from the event queue
        QCOMPARE(m_win->toolbarUpdates, 0);
        QCoreApplication::processEvents();
        QCOMPARE(m_win->naviUpdates() - naviBefore, navi);
        QCOMPARE(m_win->defaultViewers, viewers);
        QCOMPARE(m_win->toolbarUpdates, toolbars);
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("Formularerfassung"), QString(), false);
    }

    void eurDialogRefreshesToolbarAndCaption()
    {
        QOR::Project::setAvailableModi(0x1 | 0x200);
        QOR::Project::setCurrentModi(0x200);
        m_win->setWindowTitle(QString());
        m_win->checkGuiAfterCloseDeferred(12780, 0, false);
        QCOMPARE(m_win->toolbarUpdates, 1);
        QVERIFY(!m_win->windowTitle().isEmpty());
        QOR::Project::setCurrentModi(0x1);
    }

    void emptyElementsOfClosedDialogs_data()
    {
        QTest::addColumn<int>("childId");
        QTest::addColumn<QString>("topPath");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("keptM");
        QTest::addColumn<bool>("keptF");
        // For 1140 the spouse's element stands for one the clean-up never touches.
        QTest::newRow("1140, no dialog on top") << 1140 << QString() << false << false << true;
        QTest::newRow("1140, KI0001 on top") << 1140 << "KI[M]\\KI0001" << false << true << true;
        QTest::newRow("1140, filled") << 1140 << QString() << true << true << true;
        QTest::newRow("7534, no dialog on top") << 7534 << QString() << false << false << false;
        QTest::newRow("7534, spouse's RE0002 on top") << 7534 << "RE[F]\\RE0002" << false << false << true;
        QTest::newRow("7534, taxpayer's RE0002 on top") << 7534 << "RE[M]\\RE0002" << false << true << false;
        QTest::newRow("7534, other dialog on top") << 7534 << "AA[M]\\AA0001" << false << false << false;
        QTest::newRow("7534, filled") << 7534 << QString() << true << true << false;
        QTest::newRow("other dialog") << 1080 << QString() << false << true << true;
    }
    void emptyElementsOfClosedDialogs()
    {
        QFETCH(int, childId);
        QFETCH(QString, topPath);
        QFETCH(bool, filled);
        QFETCH(bool, keptM);
        QFETCH(bool, keptF);
        const QString pathM = childId == 1140 ? QStringLiteral("Ki_[M]\\Ki0000_") : QStringLiteral("Re_[M]\\Re0001_");
        const QString pathF = QStringLiteral("Re_[F]\\Re0001_");
        QVERIFY(root()->GetDB(pathM));
        QVERIFY(root()->GetDB(pathF));
        QVERIFY(element(pathM)->IstLeer());
        if (filled)
            QVERIFY(element(pathM)->setValue(QStringLiteral("Betrag"), DatenTyp(QStringLiteral("1"))));
        if (!topPath.isEmpty()) {
            auto* top = new zWinDialog(nullptr, zResId(1));
            top->setDlgPath(topPath);
            GetFensterStack(1)->push(top);
        }
        m_win->checkGuiAfterCloseDeferred(childId, 0, false);
        QCOMPARE(element(pathM) != nullptr, keptM);
        QCOMPARE(element(pathF) != nullptr, keptF);
    }

    void openDialogAsFileChooser_data()
    {
        QTest::addColumn<bool>("previousYear");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("own title") << false << "Datei wählen" << "Datei wählen";
        QTest::newRow("previous-year file") << true << QString() << " - Datenübernahme";
        QTest::newRow("case file") << false << QString() << " öffnen";
    }
    void openDialogAsFileChooser()
    {
        QFETCH(bool, previousYear);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        testkit::InteractionScript s;
        s.answerButton(1);   // cancelled
        QString result = QStringLiteral("vorher");
        m_win->chooseFileWithOpenDialog(&result, 0, previousYear, title);
        QCOMPARE(s.asked().size(), 1);
        QVERIFY2(s.asked().first().title.endsWith(shown), qPrintable(s.asked().first().title));
        QCOMPARE(result, QStringLiteral("vorher"));
    }

    // The two slots mark every node below the dialog's node, not the node itself; an unknown path
    // changes nothing.
    void editingStatusBelowANode_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("filled") << "setEditingStatusForAllChildsToFilled" << "KI[M]" << 3;
        QTest::newRow("generated or pre-filled") << "setEditingStatusForAllChildsToGeneratedOrVast" << "KI[M]" << 5;
        QTest::newRow("unknown path") << "setEditingStatusForAllChildsToFilled" << "XX[M]" << 0;
    }
    void editingStatusBelowANode()
    {
        QFETCH(QString, slot);
        QFETCH(QString, path);
        QFETCH(int, status);
        rsNaviTreeBase_ tree;
        rs_setNaviTree(&tree);
        rsNaviNode* theme = tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("KI[M]"), QStringLiteral("Kinder")), nullptr);
        rsNaviNode* child = tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("KI[M]\\KI0001"), QStringLiteral("Kind")), theme);
        rsNaviNode* grandchild = tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("KI[M]\\KI0002"), QStringLiteral("Betreuung")), child);
        rsNaviNode* other = tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("AA[M]"), QStringLiteral("Person")), nullptr);
        auto* view = new rsNaviView(m_win.get(), &tree);
        m_win->setMainNaviView(view);
        const int updates = view->statusUpdates();
        QVERIFY(QMetaObject::invokeMethod(m_win.get(), slot.toLatin1().constData(), Q_ARG(QString, path)));
        QCOMPARE(theme->getEditingStatus(), 0);
        QCOMPARE(child->getEditingStatus(), status);
        QCOMPARE(grandchild->getEditingStatus(), status);
        QCOMPARE(other->getEditingStatus(), 0);
        QCOMPARE(view->statusUpdates() > updates, status != 0);
        rs_setNaviTree(nullptr);
    }
};

QTEST_MAIN(TestGuiRefresh)
#include "tst_guirefresh.moc"
