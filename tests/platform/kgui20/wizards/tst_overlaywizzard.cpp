#include "kgui20/wizards/qoroverlaywizzarddialog.h"
#include <QtTest>

namespace {
// A page whose hooks are switched from the test and that records their calls.
class Page : public qorOverlayWizzardPage
{
public:
    Page(qorOverlayWizzardBase* w, int id) : qorOverlayWizzardPage(w, zResId(id), nullptr) {}
    bool eingabeOk() override
    {
        calls << QStringLiteral("eingabeOk");
        return accept;
    }
    bool zurueckOk() override { return mayGoBack; }
    int progressAllowed() override { return forwardAllowed ? 4 : 2; }
    void initBeforeShow() override { calls << QStringLiteral("initBeforeShow"); }
    void doAfterShow() override { calls << QStringLiteral("doAfterShow"); }
    bool accept = true;
    bool mayGoBack = true;
    bool forwardAllowed = true;
    QStringList calls;
};

struct Wizard
{
    Wizard()
        : dlg(nullptr, QStringLiteral("Test"), Qt::WindowFlags(), 0, QStringLiteral("Jetzt exportieren"))
    {
        for (int id : {10, 11, 12}) {
            pages << new Page(&dlg, id);
            dlg.appendPage(pages.last());
        }
    }
    qorOverlayWizzardDialog dlg;
    QList<Page*> pages;
};
} // namespace

class TstOverlayWizzard : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qorOverlayWizzardBase::setTestDriver(nullptr); }

    void runsPagesInOrderAndCompletesWith16()
    {
        Wizard w;
        w.dlg.showProgress(true);
        QList<int> seen;
        QStringList progress;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* b) {
            for (int i = 0; i < 3; ++i) {
                seen << b->getCurrentPage()->pageId();
                progress << b->progressText();
                QCOMPARE(b->forwardText(), i == 2 ? QStringLiteral("Jetzt exportieren") : QStringLiteral("Weiter"));
                QVERIFY(b->handleButtonAction(qorOverlayWizzardBase::BtnForward) != 0);
            }
        });
        QCOMPARE(w.dlg.showWizzard(qorOverlayWizzardBase::StateRunning), 16);
        QCOMPARE(seen, (QList<int>{10, 11, 12}));
        QCOMPARE(progress, (QStringList{"Schritt 1 von 3", "Schritt 2 von 3", "Schritt 3 von 3"}));
        QVERIFY(w.dlg.isSet(qorOverlayWizzardBase::FinishedFlag));
        QCOMPARE(w.pages[0]->calls, (QStringList{"initBeforeShow", "doAfterShow", "eingabeOk"}));
    }

    void skippedPageIsLeftOut()
    {
        Wizard w;
        w.dlg.overjumpPage(true, 11);
        QList<int> seen;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* b) {
            seen << b->getCurrentPage()->pageId();
            QCOMPARE(b->progressText(), QStringLiteral("Schritt 1 von 2"));
            b->goForward();
            seen << b->getCurrentPage()->pageId();
            QCOMPARE(b->goBack(), 1);
            seen << b->getCurrentPage()->pageId();
        });
        w.dlg.showWizzard(qorOverlayWizzardBase::StateRunning);
        QCOMPARE(seen, (QList<int>{10, 12, 10}));
        QVERIFY(w.pages[1]->calls.isEmpty());
        QCOMPARE(w.dlg.getPage(11), w.pages[1]);
        QCOMPARE(w.dlg.getPage(99), nullptr);
    }

    void hooksHoldTheUser()
    {
        Wizard w;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* b) {
            QCOMPARE(b->goBack(), 0);   // nothing before the first page
            w.pages[0]->accept = false;
            QCOMPARE(b->goForward(), 0);
            QCOMPARE(b->getCurrentPage(), w.pages[0]);
            w.pages[0]->accept = true;
            w.pages[0]->forwardAllowed = false;
            QVERIFY(!b->isForwardEnabled());
            QCOMPARE(b->goForward(), 0);
            w.pages[0]->forwardAllowed = true;
            QCOMPARE(b->goForward(), 1);
            w.pages[1]->mayGoBack = false;
            QCOMPARE(b->goBack(), 0);
            QCOMPARE(b->getCurrentPage(), w.pages[1]);
            b->handleButtonAction(qorOverlayWizzardBase::BtnCancel);
        });
        QVERIFY(w.dlg.showWizzard(qorOverlayWizzardBase::StateRunning) != 16);
        QVERIFY(!w.dlg.isSet(qorOverlayWizzardBase::FinishedFlag));
    }

    void lastPageOptions()
    {
        Wizard w;
        w.dlg.noReturnFromLastPage(true);
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* b) {
            QVERIFY(b->isCancelVisible());
            b->goForward();
            b->goForward();
            QVERIFY(!b->isBackEnabled());
            QVERIFY(!b->isCancelVisible());
            b->showCancelOnLastPage(true);
            QVERIFY(b->isCancelVisible());
            QCOMPARE(b->handleButtonAction(4711), 0);
        });
        w.dlg.showWizzard(qorOverlayWizzardBase::StateRunning);
        QCOMPARE(w.dlg.state(), int(qorOverlayWizzardBase::StateRunning));
    }
};

QTEST_MAIN(TstOverlayWizzard)
#include "tst_overlaywizzard.moc"
