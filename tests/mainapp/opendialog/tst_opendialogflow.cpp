#include "fixtures.h"
#include "mainapp/opendialog/lastfilepage.h"
#include "mainapp/opendialog/musterfallpage.h"
#include "mainapp/opendialog/musterfallstart.h"
#include "mainapp/opendialog/opendialog.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/dateifabrik.h"
#include "kcore20/project.h"
#include "kcore20/projektindex.h"
#include "kcore20/qor_applicationdirectories.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/venoini.h"
#include "kgui20/rsfilebutton.h"
#include "qorplatformapi512/testflags.h"
#include "kcore20/rslastprojectlist.h"
#include "testkit/testkit.h"
#include <QtTest>

using namespace opendialogtest;

namespace {
// A case file of the program's own format.
QString caseFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    rs_neuesProjekt(ProjektIndex::activeIndex());
    if (DateiFabrik::save(path, ProjektIndex::activeIndex(), false) != 0)
        qFatal("case file not written");
    return path;
}

// Runs the events the main window queued until the condition holds (or a few rounds passed).
template <typename F> bool settle(F done)
{
    for (int i = 0; i < 50 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct Window
{
    Window() { rs_setCommonMainWindow(&w); }
    ~Window() { rs_setCommonMainWindow(nullptr); }
    rsDroMainWindow w;
};
} // namespace

class TestOpenDialogFlow : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        rsLastProjectList::reload();
        rs_setAnyTest(true);
        QOR::Project::setAvailableModi(0x1 | 0x4);
        QOR::Project::setCurrentModi(0x1);
    }
    void backstageOpensTheDialog_data();
    void backstageOpensTheDialog();
    void recentCaseOpens();
    void sampleCaseOpensAsSampleCase();
    void nextCaseAfterASampleCaseIsNoSampleCase();
};

void TestOpenDialogFlow::backstageOpensTheDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<qulonglong>("mode");
    QTest::newRow("open") << "Backstage.Modi(1).OeffneOpenDialog" << 0 << 0x1ull;
    QTest::newRow("takeover") << "backstage.modi(4).oeffneduedialog" << 2 << 0x4ull;
    QTest::newRow("sample cases") << "Backstage.Modi(1).OeffneMusterfallDialog" << 4 << 0x1ull;
}

void TestOpenDialogFlow::backstageOpensTheDialog()
{
    QFETCH(QString, action);
    QFETCH(int, type);
    QFETCH(qulonglong, mode);
    testkit::TempHome home;
    Window main;
    main.w.setProperty("PathFromOpenDialog", QStringLiteral("/alt"));
    // The start center's "Öffnen" sends its action to the main window.
    main.w.backstageAction(action);
    auto* d = main.w.findChild<OpenDialog*>();
    QVERIFY(d);
    QCOMPARE(int(d->type()), type);
    QCOMPARE(d->mode(), PROGRAM_MODE(mode));
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowModality(), Qt::WindowModal);
    QVERIFY(main.w.property("PathFromOpenDialog").toString().isEmpty());
    main.w.backstageAction(action);   // a second request replaces the first dialog
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main.w.findChildren<OpenDialog*>().size(), 1);
}

void TestOpenDialogFlow::recentCaseOpens()
{
    testkit::TempHome home;
    testkit::InteractionScript script;   // no question expected
    Window main;
    const QString file = caseFile(home.path() + "/faelle/familie.tl20");
    main.w.setFName(QString());
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &main.w);
    QList<qorDateiXmlEntry> list{entry(file, 1)};
    LastFilePage* page = d->findChild<LastFilePage*>();
    if (!page) {   // the registry is empty in a fresh home: use the page alone
        page = new LastFilePage(true, false, 1, list, d);
        connect(page, qOverload<>(&LastFilePage::canClose), d, &QDialog::accept);
    }
    d->show();
    page->findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return main.w.getFName() == file; }));
    QCOMPARE(VenoIni::getInstance()->readString(VenoIni::mainSection(), QStringLiteral("LastProject")), file);
    QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), QStringLiteral("Private")), file);
}

void TestOpenDialogFlow::sampleCaseOpensAsSampleCase()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    QOR_ApplicationDirectories::setResourceDir(home.path() + "/resources");
    caseFile(home.path() + "/resources/konfigurator_ledig.conf2019");
    Window main;
    main.w.setFName(QString());
    auto* d = new OpenDialog(1, OpenDialog::TYPE_MUSTERFALL, &main.w);
    d->show();
    d->findChild<MusterFallPage*>()->findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return !MusterfallStart::isActive(); }));
    QVERIFY(main.w.getFName().isEmpty());   // generated: no file name of its own
    QCOMPARE(main.w.property("MusterfallType").toInt(), 1);
    QOR_ApplicationDirectories::setResourceDir(QString());
}

void TestOpenDialogFlow::nextCaseAfterASampleCaseIsNoSampleCase()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    script.answerButton(0).answerButton(0).answerButton(0);
    QOR_ApplicationDirectories::setResourceDir(home.path() + "/resources");   // no configuration file there
    Window main;
    MusterFallPage page(1, nullptr);
    page.findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return !MusterfallStart::isActive(); }));   // no load followed: mark taken back

    const QString file = caseFile(home.path() + "/faelle/echt.tl20");
    main.w.setFName(QString());
    LastFilePage recent(true, false, 1, {entry(file, 1)}, nullptr);
    recent.findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return main.w.getFName() == file; }));
    QVERIFY(!MusterfallStart::isActive());
    QCOMPARE(main.w.getFName(), file);   // keeps its name: not taken for a sample case
    QOR_ApplicationDirectories::setResourceDir(QString());
}

QTEST_MAIN(TestOpenDialogFlow)
#include "tst_opendialogflow.moc"
