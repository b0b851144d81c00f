#include "kcore20/program/project.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/dialogs/filterlist.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestFileChooserPlatform : public QObject
{
    Q_OBJECT
private slots:
    void filterWithCombinedEntry();
    void fileDialogAsksThroughTheSeam();
    void geometryIsStoredPerKey();
    void loginWidget();
};

void TestFileChooserPlatform::filterWithCombinedEntry()
{
    QOR::Project::setCurrentModi(0x80);
    QOR::filterList types = rsCommonApplication::getFileOpenTypes(2);
    types.erzeugeSummenElement(QOR::fileFilter::getFilter(35, 0), true);
    const QString filter = types.getFilter();
    QCOMPARE(filter.split(QStringLiteral(";;")).size(), 3);
    QVERIFY2(filter.startsWith(QStringLiteral("Alle unterstützten Dateien (*.ust19 *.ust20)")), qPrintable(filter));
    QCOMPARE(QOR::filterList::patterns(QStringLiteral("Fälle (*.a *.b)")), (QStringList{"*.a", "*.b"}));
}

void TestFileChooserPlatform::fileDialogAsksThroughTheSeam()
{
    testkit::InteractionScript script;
    script.answerText(QStringLiteral("/x/y.tl20"));
    QCOMPARE(rsFileDialog::getOpenFileName(nullptr, QStringLiteral("Datei öffnen"), QStringLiteral("/x"), QStringLiteral("F (*.tl20)")),
             QStringLiteral("/x/y.tl20"));
    QCOMPARE(script.last().kind, QorServices::Question::OpenFile);
    QCOMPARE(script.last().title, QStringLiteral("Datei öffnen"));
    QCOMPARE(script.last().text, QStringLiteral("/x"));
    QCOMPARE(script.last().detail, QStringLiteral("F (*.tl20)"));
}

void TestFileChooserPlatform::geometryIsStoredPerKey()
{
    testkit::TempHome home;
    QWidget w;
    w.resize(640, 480);
    QVERIFY(!rsProfileChangeAction::restoreWidgetGeometry(&w, QStringLiteral("k"), rsPlacement(QPoint(3, 4), QSize(300, 200), Qt::WindowNoState, 0)));
    QCOMPARE(w.size(), QSize(300, 200));
    w.resize(500, 400);
    rsProfileChangeAction::saveWidgetGeometry(&w, QStringLiteral("k"));
    QWidget other;
    QVERIFY(rsProfileChangeAction::restoreWidgetGeometry(&other, QStringLiteral("k"), rsPlacement()));
    QCOMPARE(other.size(), QSize(500, 400));
    QVERIFY(!rsProfileChangeAction::hasWidgetGeometry(QStringLiteral("anders")));
}

void TestFileChooserPlatform::loginWidget()
{
    testkit::TempHome home;
    testkit::LocalCloud account(QStringLiteral("anna@example.de"), QStringLiteral("Sommer2020!"), false);
    rsCloudLoginWidget login(2, nullptr);
    QSignalSpy loggedIn(&login, &rsCloudLoginWidget::loggedIn);
    login.nameEdit()->setText(account.name());
    login.passwordEdit()->setText(QStringLiteral("falsch"));
    login.anmelden();
    QCOMPARE(loggedIn.count(), 0);
    QVERIFY(!login.errorText().isEmpty());
    QVERIFY(login.passwordEdit()->text().isEmpty());   // no copy of the password is kept
    login.passwordEdit()->setText(account.password());
    login.anmelden();
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(login.errorText().isEmpty());
    QVERIFY(rsCloudAccessManager::getInstance()->isLoggedIn());
}

QTEST_MAIN(TestFileChooserPlatform)
#include "tst_filechooserplatform.moc"
