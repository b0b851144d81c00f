// The developer slots for dialogs and utilities: refused outside developer mode, the clipboard
// texts they take or refuse, the colour scheme, the module information and the refused connection.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dataview/zwindialog.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "QorSdkGui/palette.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QtTest>

using QorPlatformApi::LogSink;

namespace {
void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); }

// Searches all levels below the widget but counts just the visible dialogs. A dialog has to be a
// descendant of the widget to be found, which is why the tests pass the main window.
QList<zWinDialog*> openDialogs(QWidget* w)
{
    QList<zWinDialog*> shown;
    for (zWinDialog* d : w->findChildren<zWinDialog*>())
        if (d->isVisible())
            shown << d;
    return shown;
}
} // namespace

class TestDevSlots : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well, which also turns the developer flag back on if an earlier
    // row ended while it was off.
    void init()
    {
        rs_setAnyTest(true);
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
    }

    void refusedOutsideDeveloperMode_data()
    {
        QTest::addColumn<QString>("slot");
        // The slots are listed by name because the test calls them through the meta-object. They
        // take no argument; setFarbschema needs one and is therefore called separately in the test
        // itself.
        for (const char* s : {"openDialogFromClipboardByPath", "openDialogFromClipboardByResourceId", "writeModuleInfo",
                              "testSomething", "createWebStatistic", "formularTestPrepare", "verifyBuchungen",
                              "checkResourcen", "createJsonFileOfControlsFromDialogs", "testRenewSearchIndex"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void refusedOutsideDeveloperMode()
    {
        QFETCH(QString, slot);
        testkit::TempHome home;
        testkit::InteractionScript script;
        rsDroMainWindow w;
        // A resource id for which dialogByResourceId gets a dialog, so a slot that was not refused
        // would have something to open.
        setClipboard("31261");
        rs_setAnyTest(false);
        // invokeMethod returns false for an unknown slot, so a renamed slot fails here and does
        // not pass as refused.
        QVERIFY(QMetaObject::invokeMethod(&w, slot.toLatin1().constData()));
        QVERIFY(QMetaObject::invokeMethod(&w, "setFarbschema", Q_ARG(int, 1)));
        rs_setAnyTest(true);
        QCOMPARE(script.asked().size(), 0);
        QVERIFY(openDialogs(&w).isEmpty());
        QVERIFY(!QFile::exists(QOR_ApplicationDirectories::getWriteableHomeDir() + "moduleinfo.txt"));
        // Each row expects two refusals in the log: one from the slot of the row and one from
        // setFarbschema.
        QCOMPARE(LogSink::texts(LogSink::Warning).filter("abgelehnt").size(), 2);
    }

    void dialogByPath_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("answers");   // captions pressed, in order
        QTest::addColumn<QStringList>("texts");     // what was asked or shown
        QTest::newRow("empty: nothing") << "" << QStringList{} << QStringList{};
        // Blanks are not trimmed: an empty clipboard is passed over silently, while two blanks
        // lead to the question, with the blanks kept in its text.
        QTest::newRow("two blanks are asked") << "  " << QStringList{"Nein"} << QStringList{"Soll der Dialog \"  \" geöffnet werden?"};
        // "Ja" leads on to the lookup, which finds nothing and shows a second box; that one takes
        // the "OK".
        QTest::newRow("no dialog path")
            << "gibt\\es\\nicht" << QStringList{"Ja", "OK"}
            << QStringList{"Soll der Dialog \"gibt\\es\\nicht\" geöffnet werden?",
                           "Der Dialogpfad \"gibt\\es\\nicht\" ist im Navigationsbaum nicht vorhanden."};
    }
    void dialogByPath()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, texts);
        testkit::TempHome home;
        testkit::InteractionScript script;
        for (const QString& a : answers)
            script.answerButton(a);
        rsDroMainWindow w;
        setClipboard(clipboard);
        w.openDialogFromClipboardByPath();
        QStringList asked;
        for (const QorServices::Question& q : script.asked())
            asked << q.text;
        QCOMPARE(asked, texts);
        if (!texts.isEmpty())
            QCOMPARE(script.asked().first().title, QString("Frage"));
        QCOMPARE(script.unexpected(), 0);
    }

    void dialogByPathOpensTheTreesDialog()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        script.answerButton("Ja");
        rsDroMainWindow w;
        rsNaviTreeBase_* tree = rs_getNaviTree();
        QVERIFY(tree && tree->topLevelCount() > 0);
        // The path is taken from the live tree, so it is sure to exist there. One box in all then
        // means that the question came without the message about a missing path.
        const QString path = tree->topLevel(0)->getDlgPath();
        setClipboard(path);
        LogSink::clear();
        w.openDialogFromClipboardByPath();
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.unexpected(), 0);
    }

    void dialogByResourceId()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        rsDroMainWindow w;
        setClipboard("4711abc");
        w.openDialogFromClipboardByResourceId();
        // The number in brackets is the result of the conversion: text with trailing letters does
        // not convert in part to 4711 but fails and gives 0.
        QCOMPARE(testkit::asserts().filter("ist keine gültige Resource-Id."), QStringList{"4711abc(0) ist keine gültige Resource-Id."});
        QCOMPARE(script.asked().size(), 0);

        // Four answers for three calls: "Nein" declines 31261, "Ja" and "OK" serve the question
        // and the error message for 99999, and the last "Ja" opens 31261.
        script.answerButton("Nein").answerButton("Ja").answerButton("OK").answerButton("Ja");
        setClipboard("31261");
        w.openDialogFromClipboardByResourceId();
        QVERIFY(openDialogs(&w).isEmpty());
        setClipboard("99999");
        w.openDialogFromClipboardByResourceId();
        // Index 2 is the third box, after the declined question and the question for 99999.
        QCOMPARE(script.asked().value(2).text, QString("Die Dialog-Ressource 99999 gibt es nicht."));
        QVERIFY(openDialogs(&w).isEmpty());
        setClipboard("31261");
        w.openDialogFromClipboardByResourceId();
        const QList<zWinDialog*> shown = openDialogs(&w);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()->childId(), 31261);
        QVERIFY(!shown.first()->isModal());
        // The dialog is not modal and deletes itself on closing, so the pointer must not be used
        // after the close at the end.
        QVERIFY(shown.first()->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(script.unexpected(), 0);
        shown.first()->close();
    }

    void colourScheme()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        rs_setStyle(0);
        const QString name = QOR::Palette::colorNames().first();
        // Taken while style 0 is set, as the reference for both the dark and the restored colour.
        const QColor standard = QOR::Palette::color(name);
        rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
        // Without the option nothing changes.
        w.setFarbschema(1);
        QCOMPARE(rs_getStyle(), 0);
        QVERIFY(!opt->hasOption("DialogsSkin", QString()));

        // The option has to exist before the slot changes anything; the first call above, made
        // without it, had no effect.
        opt->updateOptionData("DialogsSkin", QString(), 0);
        w.setFarbschema(1);
        QCOMPARE(opt->getOptionInt("DialogsSkin", QString()), 1);
        QCOMPARE(rs_getStyle(), 1);
        // The second scheme mirrors the lightness on the scale from 0 to 255, so a lightness of
        // 200 would become 55.
        QCOMPARE(QOR::Palette::color(name).lightness(), 255 - standard.toHsl().lightness());
        // The scheme already set changes nothing.
        rs_setStyle(0);
        w.setFarbschema(1);
        QCOMPARE(rs_getStyle(), 0);
        w.setFarbschema(0);
        QCOMPARE(opt->getOptionInt("DialogsSkin", QString()), 0);
        QCOMPARE(QOR::Palette::color(name), standard);
    }

    void moduleInfo()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        rsDroMainWindow w;
        const QString target = QOR_ApplicationDirectories::getWriteableHomeDir() + "moduleinfo.txt";
        w.writeModuleInfo();
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains("Qt: " + QString(qVersion())));
        QVERIFY(text.contains("libQt5Core.so"));
        QCOMPARE(script.asked().size(), 0);
        f.close();

        // The first file has to go, or the check at the end could not tell a leftover from a file
        // written by the second run.
        QFile::remove(target);
        script.answerButton(0);
        {
            // The limit makes the writing fail partway and holds for this block only. Afterwards
            // the error box has to name the target, and no partial file may remain.
            testkit::FileSizeLimit full(16);
            w.writeModuleInfo();
        }
        QCOMPARE(script.last().title, QString("Fehler"));
        QCOMPARE(script.last().text, "Die Modulinformation konnte nicht nach " + target + " geschrieben werden.");
        QVERIFY(!QFile::exists(target));
    }

    // Without open books the check says it cannot read them.
    void bookingsCheck()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        w.verifyBuchungen();
        QVERIFY(LogSink::texts(LogSink::Error).contains("verifyBuchungen: Die Buchungen können nicht gelesen werden."));
    }

    void refusedConnection()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // Has to be set before the call. Qt Test fails the test if no warning matching the pattern
        // arrives, so this line is the actual check here.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("existiert"));
        w.testSomething();
    }
};

QTEST_MAIN(TestDevSlots)
#include "tst_devslots.moc"
