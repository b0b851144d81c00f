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

namespace {
const QString NotAvailable = QStringLiteral("Diese Funktion steht in dieser Version noch nicht zur Verfügung.");

// What a user can see of the program at one moment.
struct Seen
{
    QStringList widgets;   // visible windows and their visible widgets with their texts, and the focus
    QStringList files;     // files of the home other than logs and settings
    QString status;        // the main window's status-bar message
    int quits = 0;
    QString caseState;

    static QString describe(QWidget* w)
    {
        QString s = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
        if (w->isWindow())
            s += QLatin1Char('[') + w->windowTitle() + QLatin1Char(']');
        if (auto* l = qobject_cast<QLabel*>(w))
            s += QLatin1Char('=') + l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            s += QLatin1Char('=') + b->text();
        if (auto* slider = qobject_cast<QAbstractSlider*>(w))
            s += QStringLiteral("@%1").arg(slider->value());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))   // scrolled, also without a visible bar
            s += QStringLiteral("@%1,%2").arg(area->verticalScrollBar()->value()).arg(area->horizontalScrollBar()->value());
        if (auto* st = qobject_cast<QStackedWidget*>(w))
            s += QStringLiteral("#%1").arg(st->currentIndex());
        return s;
    }
    static Seen now(const QString& home, QMainWindow* main)
    {
        Seen s;
        s.status = main->statusBar()->isVisible() ? main->statusBar()->currentMessage() : QString();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            s.widgets << describe(top);
            for (QWidget* c : top->findChildren<QWidget*>())
                if (c->isVisibleTo(top))
                    s.widgets << describe(c);
        }
        s.widgets.sort();
        // The cursor put into a field is seen too.
        if (QWidget* focus = QApplication::focusWidget())
            s.widgets << QStringLiteral("focus:") + describe(focus);
        QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.endsWith(QLatin1String(".log")) && !f.endsWith(QLatin1String(".ini")) && !f.endsWith(QLatin1String(".conf")))
                s.files << f + QString::number(QFileInfo(f).size());
        }
        s.files.sort();
        s.quits = rs_quitRequests();
        Vezave* v = ProjektIndex::activeIndex().vezave();
        s.caseState = QStringLiteral("%1 %2 %3").arg(QOR::Project::getCurrentModi(), 0, 16).arg(quintptr(v)).arg(v ? v->SichernNoetig() : -1);
        return s;
    }
};

int runProgram()
{ return programrun::run(); }

// Rows that still end in the not-available hint because their feature is not built yet, as
// "id" (every mode) or "id@mode". A row leaves this list when it does something of its own.
const QStringList StillHint = {};

struct Walked
{
    QString row;
    QStringList what;
    bool hint = false;
    bool modeMissing = false;
    bool offered = true;
    QStringList macros;   // shown texts with a macro left in them
};

// Triggers the action of the row as a user would and says what a user saw of it.
Walked walkRow(rsDroMainWindow* w, const QString& home, testkit::ProcessRecorder& processes, const rsCommandRow& row,
               unsigned long mode)
{
    Walked out;
    out.row = QStringLiteral("%1 \"%2\" in 0x%3").arg(row.id).arg(row.caption).arg(mode, 0, 16);
    testkit::InteractionScript script;   // every question is closed
    if (Vezave* v = ProjektIndex::activeIndex().vezave())
        v->ClearSichernNoetig();
    w->slotHandleModiSelection(mode, 3060);
    QCoreApplication::processEvents();
    GetFensterStack(1)->KillAll();
    QCoreApplication::processEvents();
    if (QOR::Project::getCurrentModi() != mode) {
        out.modeMissing = true;
        return out;
    }
    rsCommands::getInstance()->applyMode(mode);
    QAction* a = rsCommands::getInstance()->action(row.id);
    if (!a->isVisible() || !a->isEnabled()) {   // not offered in this state: a user cannot reach it
        out.offered = false;
        return out;
    }
    w->statusBar()->clearMessage();
    // A click on the ribbon: its window is the active one, and no field keeps the cursor from
    // the row before.
    QApplication::setActiveWindow(w);
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    const Seen before = Seen::now(home, w);
    const int processesBefore = processes.started().size() + processes.opened().size();
    // A step wizard runs its own modal loop: the walk looks at its first step and closes it.
    QStringList wizards;
    QOR::Wizard::setTestDriver([&wizards](QOR::Wizard* wizard) { wizards << wizard->windowTitle(); });
    a->trigger();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const Seen after = Seen::now(home, w);
    QOR::Wizard::setTestDriver(nullptr);
    for (const QString& title : wizards)
        out.what << QStringLiteral("wizard \"%1\"").arg(title);
    // A macro left unexpanded, a raw translation key or a service id instead of its name.
    static const QRegularExpression macro(
        QStringLiteral("\\$[A-Z][A-Za-z_]+|\\b[A-Z][A-Z0-9]+_[A-Z0-9_]+\\b|\\b(orvik|zelm):[A-Za-z]"));
    auto shown = [&out](const QString& where, const QString& text) {
        const QRegularExpressionMatch m = macro.match(text);
        if (m.hasMatch())
            out.macros << QStringLiteral("%1 in %2: %3").arg(m.captured(0), where, text.left(120));
    };
    for (const QString& x : after.widgets)
        if (!before.widgets.contains(x)) {
            const int text = x.indexOf(QRegularExpression(QStringLiteral("[=\\[]")));
            if (text > 0)
                shown(QStringLiteral("window"), x.mid(text + 1));
        }
    for (const QorServices::Question& q : script.asked()) {
        shown(QStringLiteral("question"), q.title + QLatin1Char('|') + q.text + QLatin1Char('|') + q.buttons.join(QLatin1Char('|')));
        out.what << QStringLiteral("question \"%1\"").arg(q.title);
        out.hint = out.hint || (q.title == QLatin1String("Hinweis") && q.text == NotAvailable);
    }
    if (!after.status.isEmpty())
        out.what << QStringLiteral("status \"%1\"").arg(after.status);
    if (after.quits != before.quits)
        out.what << QStringLiteral("program ends");
    if (processes.started().size() + processes.opened().size() != processesBefore)
        out.what << QStringLiteral("program or file opened");
    if (after.files != before.files)
        out.what << QStringLiteral("file written");
    if (after.caseState != before.caseState)
        out.what << QStringLiteral("case changed");
    if (after.widgets != before.widgets)
        out.what << QStringLiteral("window content changed");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w && top->isVisible() && top->isWindow())
            top->close();
    QCoreApplication::processEvents();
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
