// Walks every command of the command table in every program mode of the running program, and
// every button of the start center, the info center and the booking overview: each must do
// something a user sees (a question or message, a dialog or window, a page, a help page, a
// started program or an opened file, a written file, a changed case), never nothing.
#include "mainapp/programrun.h"
#include "mainapp/venomain.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/help/venohelp.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/wizards/wizard.h"
#include "testkit/testkit.h"
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStackedWidget>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <functional>

#include "walkcheck.h"

namespace {
using namespace walkcheck;

// Rows that still end in the not-available hint because their feature is not built yet, as
// "id" (every mode) or "id@mode". A row leaves this list when it does something of its own.
const QStringList StillHint = {};

// Triggers the action of the row as a user would and says what a user saw of it.
Walked walkRow(rsDroMainWindow* w, const QString& home, testkit::ProcessRecorder& processes, const rsCommandRow& row,
               unsigned long mode)
{
    QAction* a = rsCommands::getInstance()->action(row.id);
    Walked out = walk(
        w, home, processes, QStringLiteral("%1 \"%2\"").arg(row.id).arg(row.caption), mode,
        [a] { return a->isVisible() && a->isEnabled(); },   // not offered in this state: a user cannot reach it
        [a] { a->trigger(); });
    return out;
}

} // namespace


class TestCommandWalk : public QObject
{
    Q_OBJECT

private slots:
    // Every row of the command table in every mode the program offers, from a new case of that
    // mode, as the running program has it.
    void everyCommandInEveryMode()
    {
        testkit::TempHome home;
        testkit::ProcessRecorder processes;
        QList<Walked> walked;
        QStringList modesEntered;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            auto* w = qobject_cast<rsDroMainWindow*>(app.commonMainWidget());
            if (!w)
                return;
            for (unsigned long mode : QOR::Project::getAvailableModiList())
                for (const rsCommandRow& row : rsCommands::getInstance()->rows())
                    if (row.belongsTo(mode))
                        walked << walkRow(w, home.path(), processes, row, mode);
            QTimer::singleShot(0, w, &QWidget::close);
        });
        runProgram();
        rsCommonApplication::setRunHook(nullptr);

        QVERIFY(walked.size() > 100);
        QStringList silent, unlisted, stale, unentered, macros;
        QSet<QString> hinted;
        for (const Walked& r : walked) {
            if (!r.offered)
                continue;
            for (const QString& m : r.macros)
                macros << r.row + QStringLiteral(": ") + m;
            if (r.modeMissing)
                unentered << r.row;
            else if (r.what.isEmpty())
                silent << r.row;
            const QString id = r.row.section(QLatin1Char(' '), 0, 0);
            const QString mode = r.row.section(QStringLiteral(" in "), -1);
            const bool listed = StillHint.contains(id) || StillHint.contains(id + QLatin1Char('@') + mode);
            if (r.hint) {
                hinted << id << id + QLatin1Char('@') + mode;
                if (!listed)
                    unlisted << r.row;
            }
        }
        for (const QString& entry : StillHint)
            if (!hinted.contains(entry))
                stale << entry;
        QVERIFY2(unentered.isEmpty(), qPrintable(QStringLiteral("mode not entered: ") + unentered.join(QLatin1String(", "))));
        QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("silent: ") + silent.join(QLatin1String(", "))));
        QVERIFY2(unlisted.isEmpty(), qPrintable(QStringLiteral("not available but not listed: ") + unlisted.join(QLatin1String(", "))));
        QVERIFY2(macros.isEmpty(), qPrintable(QStringLiteral("macro left in a shown text: ") + macros.join(QLatin1String("\n"))));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no longer ends in the hint, take it off the list: ") + stale.join(QLatin1String(", "))));
    }

    // Every button of the start center, the info center and the booking overview, each on a
    // fresh surface: a click must show something.
    void everyButtonOfTheStartPages()
    {
        testkit::TempHome home;
        testkit::ProcessRecorder processes;
        QStringList report;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            auto* w = qobject_cast<rsDroMainWindow*>(app.commonMainWidget());
            if (!w)
                return;
            auto fresh = [w] {
                if (Vezave* v = ProjektIndex::activeIndex().vezave())
                    v->ClearSichernNoetig();
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top != w && top->isVisible() && top->isWindow() && !top->inherits("QOR_StartCenter"))
                        top->close();
                QCoreApplication::processEvents();
            };
            auto findTop = [](const char* cls) -> QWidget* {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->inherits(cls))
                        return top;
                return nullptr;
            };
            const QVector<QPair<QString, std::function<QWidget*()>>> surfaces{
                {QStringLiteral("Startcenter"), [&]() -> QWidget* {
                     fresh();
                     if (!findTop("QOR_StartCenter")) {
                         w->slotHandleModiSelection(1, 3060);
                         QCoreApplication::processEvents();
                         QOR::global::SendQtWmCommand(3079, 0L, w);
                         QCoreApplication::processEvents();
                     }
                     return findTop("QOR_StartCenter");
                 }},
                {QStringLiteral("Infocenter"), [&]() -> QWidget* {
                     fresh();
                     w->slotHandleModiSelection(1, 3060);
                     QCoreApplication::processEvents();
                     return w->findChild<QWidget*>(QStringLiteral("InfocenterDock"));
                 }},
                {QStringLiteral("Buchungsübersicht"), [&]() -> QWidget* {
                     fresh();
                     w->slotHandleModiSelection(1, 3060);
                     QCoreApplication::processEvents();
                     QOR::global::SendQtWmCommand(25604, 0L, w);
                     QCoreApplication::processEvents();
                     return findTop("QOR::BankingOverview");
                 }},
            };
            for (const auto& surface : surfaces) {
                for (int i = 0;; ++i) {
                    QWidget* area = surface.second();
                    if (!area) {
                        report << surface.first + QStringLiteral(": not shown");
                        break;
                    }
                    QList<QAbstractButton*> buttons;
                    for (QAbstractButton* b : area->findChildren<QAbstractButton*>())
                        if (b->isVisibleTo(area) && b->isEnabled())
                            buttons << b;
                    if (i >= buttons.size())
                        break;
                    QAbstractButton* b = buttons.at(i);
                    if (b->isCheckable() && b->isChecked())
                        continue;   // the choice already made
                    const QString name = QStringLiteral("%1: %2 \"%3\"").arg(surface.first, b->objectName(), b->text());
                    testkit::InteractionScript script;
                    QOR::Wizard::setTestDriver([](QOR::Wizard*) {});
                    w->statusBar()->clearMessage();
                    const Seen before = Seen::now(home.path(), w);
                    const int processesBefore = processes.started().size() + processes.opened().size();
                    b->click();
                    for (int k = 0; k < 5; ++k)
                        QCoreApplication::processEvents();
                    const Seen after = Seen::now(home.path(), w);
                    QOR::Wizard::setTestDriver(nullptr);
                    const bool seen = !script.asked().isEmpty() || !after.status.isEmpty() || after.widgets != before.widgets
                                      || after.files != before.files || after.caseState != before.caseState
                                      || after.quits != before.quits
                                      || processes.started().size() + processes.opened().size() != processesBefore;
                    if (!seen)
                        report << name;
                }
            }
            QTimer::singleShot(0, w, &QWidget::close);
        });
        runProgram();
        rsCommonApplication::setRunHook(nullptr);
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("silent: ") + report.join(QLatin1String(", "))));
    }

    // Ctrl+W closes the case: a changed case is asked about first, the question's texts come
    // expanded, and "Nicht speichern" leaves the case closed and the start page shown.
    void ctrlWClosesTheCaseAfterTheSaveQuestion()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        script.answerButton(QStringLiteral("Nicht speichern"));
        QStringList asked;
        Vezave* before = nullptr;
        QString nameAfter;   // read while the program runs: its end deletes the case
        bool backstageShown = false;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            auto* w = qobject_cast<rsDroMainWindow*>(app.commonMainWidget());
            if (!w)
                return;
            w->slotHandleModiSelection(1, 3060);
            QCoreApplication::processEvents();
            before = ProjektIndex::activeIndex().vezave();
            before->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp(QStringLiteral("Erika")));
            QVERIFY(before->SichernNoetig());
            w->activateWindow();
            QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            for (const QorServices::Question& q : script.asked())
                asked << q.title + QLatin1Char('|') + q.text;
            if (Vezave* after = ProjektIndex::activeIndex().vezave())
                nameAfter = after->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname")).getText();
            // The start page offers the program parts again.
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QWidget* c : top->findChildren<QWidget*>())
                    backstageShown = backstageShown || (c->objectName().startsWith(QLatin1String("modiButton")) && c->isVisible());
            QTimer::singleShot(0, w, &QWidget::close);
        });
        runProgram();
        rsCommonApplication::setRunHook(nullptr);
        QCOMPARE(asked.value(0), QStringLiteral("Aktuelle Datei vor dem Schließen speichern?|Möchten Sie die an der Datei "
                                                "vorgenommenen Änderungen jetzt speichern?"));
        QVERIFY(backstageShown);
        QVERIFY(nameAfter.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestCommandWalk)
#include "tst_commandwalk.moc"
