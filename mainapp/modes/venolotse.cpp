// The interview: command 1412 with its theme question, the theme bar (1413), the switch between
// interview and form entry, and the refresh of the window after the switch.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/filter/filterdlg.h"
#include "qorservices512/selectionmessage.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/navigation/history.h"
#include "kgui20/mainwindow/rsaction.h"
#include "kgui20/mainwindow/rscentralwidget.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/help/rshelppage.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/dialogs/rsoptionboxglobal.h"
#include "kgui20/mainwindow/rstoolbar.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QToolButton>

namespace {
using QorServices::NaviPath;
const QString Private = QStringLiteral("Private");
const QString StartDlg = QStringLiteral("AA[M]\\AA0001");
const QString PilotRoot = QStringLiteral("PILOT[M]");
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
bool lotse() { return opt()->getBoolOption(QStringLiteral("Lotse"), QString()); }

bool isStartPosition(const NaviPath& p)
{
    static const QStringList starts{QString(), QStringLiteral("UEBER[M]"), QStringLiteral("VORB[M]"), QStringLiteral("AA[B]"),
                                    StartDlg};
    return starts.contains(p.toString());
}

NaviPath wkHeadOf(const NaviPath& personPath)
{
    return NaviPath(QStringLiteral("EA[%1]\\WK0000").arg(personPath.getBesitzer() == 2 ? QLatin1Char('F') : QLatin1Char('M')));
}

bool holdsData(const rsNaviTreeBase_* tree, const rsNaviNode* node)
{
    const DatenBase* e = tree && node ? tree->getDB(node->getDatapath()) : nullptr;
    return e && !e->IstLeerAll();
}

// Up from node to the level-1 theme while no element holds data; without data anywhere the
// target becomes the dialog reached. Answers the node reached.
rsNaviNode* emptyDataClimb(const rsNaviTreeBase_* tree, rsNaviNode* node, NaviPath& target, bool& retarget)
{
    if (!tree)
        return node;
    while (node) {
        if (holdsData(tree, node) || node->getLevel() <= 1)
            break;
        node = node->getParent();
    }
    if (node && !holdsData(tree, node)) {
        target = NaviPath(node->getDlgPath());
        retarget = true;
    }
    return node;
}

// The head of the income-related expenses with data goes on to its sub-dialog WK0042.
void wkRule(const rsNaviTreeBase_* tree, NaviPath& target, const rsNaviNode* node, const NaviPath& personPath, bool& retarget)
{
    if (!(target == wkHeadOf(personPath)) || !tree || !node || !holdsData(tree, node))
        return;
    target.append(QStringLiteral("WK0042"));
    retarget = !holdsData(tree, tree->getNode(target.toString(), nullptr, 0));
}

bool wkHeadCheck(const rsNaviNode* node, const NaviPath& target)
{
    return node && node->getType() == 9 && target.count() == 3 && target.left(2) == wkHeadOf(target);
}

QString currentPath()
{
    if (zWinDialog* top = GetFensterStack(1)->GetTop())
        return top->getDlgPath();
    if (rsHelpPage* help = rsMainWidgetFactory::getHelpPage())
        return help->getDlgPath();
    return QString();
}

// The toolbar's "interview" action: an rsAction of that name, else the default action of a
// tool button of that name.
QAction* interviewAction(rsToolBar* bar)
{
    if (!bar)
        return nullptr;
    if (auto* a = bar->findChild<rsAction*>(QStringLiteral("interview")))
        return a;
    if (auto* b = bar->findChild<QToolButton*>(QStringLiteral("interview")))
        return b->defaultAction();
    return nullptr;
}
} // namespace

bool rsDroMainWindow::openInterviewDialog(const QString& path)
{
    openDialog(path);
    zWinDialog* top = GetFensterStack(1)->GetTop();
    return top && top->getDlgPath() == path;
}

long rsDroMainWindow::interviewCommand(rsCommandEvt* evt)
{
    const bool on = lotse();
    bool proceed = true;
    if (!on && opt()->getOptionData(QStringLiteral("Themefilter"), QString(), true).toBool()
        && QOR::Project::isModiActive(0x10035)) {
        const Protokoll_* protocol = ProjektIndex::activeIndex().GetProtokoll();
        if (protocol && !protocol->isThemefilterCalled(2020, nullptr) && filterDlg(this, proceed, false))
            emit filterChanged();
    }
    if (proceed) {
        switchLotse(evt->getLParam() != 0, false);
    } else if (rsToolBar* bar = getToolbar(1, 0)) {
        if (auto* button = bar->findChild<QAbstractButton*>(QStringLiteral("interview"))) {
            button->setCheckable(true);
            button->setChecked(false);
        }
    }
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON")))
        updateRibbonCommand(QStringLiteral("interview"));
    return 1;
}

long rsDroMainWindow::themeToolbarCommand()
{
    if (auto* view = qobject_cast<rsNaviThemeBarBaseView*>(getMainNaviView())) {
        if (opt()->getBoolOption(QStringLiteral("ShowThemeToolbar"), QString()))
            view->hideThemeBar();
        else
            view->showThemeBar();
    }
    return 1;
}

void rsDroMainWindow::updateAfterLotseSwitch()
{
    if ((rs_getTestModeTestId() == QLatin1String("GUITEST") || rs_isSubTest(QStringLiteral("GUI"))) && rs_isAnyTest())
        return;
    const bool on = lotse();
    if (rsMainWidgetFactory::getMainWidgetFactory()->getFormularApp()) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Kein Interview möglich, wenn fApp noch aktiv ist!"));
        return;
    }
    rsNaviView* view = rs_getNaviView();
    const QString selected = view ? view->selectedDlgPath() : QString();
    if (auto* central = qobject_cast<rsCentralWidget*>(rsMainWidgetFactory::getCentralWidget(false)))
        central->updatePilotStatus();
    if (rsToolBar* bar = getToolbar(1, 0))
        rsAction::setCheckedEnforced(bar->getAction(1412), on);
    if (view) {
        if (qobject_cast<rsNaviThemeView*>(view))
            view->rebuild();
        else
            view->update();
    }
    if (GetFensterStack(1)->GetTop())
        return;
    rsNaviTreeBase_* tree = rs_getNaviTree();
    if (on) {
        openDialog(StartDlg);
    } else if (QOR::global::GetGlobal()->isVELMOVersion() && selected == PilotRoot) {
        openDialog(QStringLiteral("VEZAVE[M]"));
    } else if (rsNaviNode* node = tree ? tree->getNode(NaviPath(selected).toString(0)) : nullptr) {
        rsNaviNode* top = node->getLevel0Node();
        if (top && !top->isVisible())
            openDialog(top->getDlgPath());
    } else {
        rsNaviNode* ueber = tree ? tree->getNode(QStringLiteral("UEBER[M]")) : nullptr;
        openDialog(ueber && ueber->isVisible() ? QStringLiteral("UEBER[M]") : QStringLiteral("AA[M]"));
    }
}

bool rsDroMainWindow::switchLotse(const bool& refreshOnly, bool restorePosition)
{
    rsToolBar* bar = getToolbar(1, 0);
    bool skipEvents = false;
    if (opt()->getBoolOption(QStringLiteral("PlanspielmodusSchaltenAusFormulareingabe"), Private)) {
        opt()->updateOptionDataNotPersistent(QStringLiteral("PlanspielmodusSchaltenAusFormulareingabe"), Private, 0);
        skipEvents = true;
    }
    auto refresh = [&] {
        if (!skipEvents)
            QCoreApplication::processEvents();
        updateAfterLotseSwitch();
        updateToolbar();
        rsAction::setCheckedEnforced(interviewAction(getToolbar(1, 0)), lotse());
    };
    if (refreshOnly) {
        refresh();
        return lotse();
    }

    bool success = true;
    bool retarget = false;
    const bool old = lotse();
    rsMainWidgetFactory* factory = rsMainWidgetFactory::getMainWidgetFactory();
    if (!old && factory->getFormularApp()) {
        qorMessageQuestion ask(this,
                               rs_replaceMacroText(QStringLiteral("Wenn Sie $TR(den velmo-Lotsen) aktivieren, wird die "
                                                                  "Formularerfassung beendet. Möchten Sie trotzdem fortfahren?")),
                               false, QStringLiteral("Frage"), false);
        if (ask.isYes()) {
            QOR::global::PostQtWmCommand(3206, long(0xFFFFFFFFul), this);
            factory->closeWidget(factory->getFormularApp());
            opt()->updateOptionDataNotPersistent(QStringLiteral("PlanspielmodusSchaltenAusFormulareingabe"), Private, 1);
            QOR::global::PostQtWmCommand(1412, 0L, this);
        } else {
            updateToolbar();
        }
        return true;
    }

    QString current = currentPath();
    NaviPath saved;
    rsNaviTreeBase_* tree = rs_getNaviTree();
    if (old) {
        ensureFilter(false);
    } else {
        saved = NaviPath(opt()->getOptionString(QStringLiteral("FallPilotData"), QStringLiteral("FileProperties")));
        bool start = isStartPosition(saved);
        bool toToggle = false;
        if (start && (current.isEmpty() || isStartPosition(NaviPath(current)))) {
            if (rsOptionsGlobal::isProg(QStringLiteral("*VQ*")) && opt()->getBoolOption(QStringLiteral("switchLotseOhneFrage"), Private)) {
                saved = NaviPath(StartDlg);
                start = false;
            } else {
                openDialog(StartDlg);
                toToggle = true;
            }
        }
        if (!toToggle) {
            const rsPilotData pilot = zWinDialog::getCurrentPilotData();
            const bool ohneFrage = opt()->getBoolOption(QStringLiteral("switchLotseOhneFrage"), Private);
            if (!opt()->getBoolOption(QStringLiteral("switchLotseFromFile"), Private)
                && (NaviPath(current) == saved || current.isEmpty() || (ohneFrage && !QOR::global::GetGlobal()->isVELMOVersion()))) {
                NaviPath target = current.isEmpty() ? saved : NaviPath(current);
                rsNaviNode* node = tree ? tree->getNode(target.toString(), nullptr, 0) : nullptr;
                const bool wkHead = wkHeadCheck(node, target);
                node = emptyDataClimb(tree, node, target, retarget);
                wkRule(tree, target, node, target, retarget);
                if (!wkHead)
                    openDialog(target.toString(0));
            } else {
                bool resume = !start;
                bool cur = false;
                bool accepted = false;
                static const QStringList outside{QStringLiteral("TRICKS[B]"), QStringLiteral("TIPPS[B]"), QStringLiteral("CHECK[B]"),
                                                 QStringLiteral("VEZAVE[B]"), QStringLiteral("NB[B]"), QStringLiteral("VERW[B]")};
                bool isOutside = false;
                for (const QString& o : outside)
                    isOutside = isOutside || NaviPath(current).startsWith(NaviPath(o));
                if (isOutside) {
                    accepted = qorMessageQuestion(this,
                                                  rs_replaceMacroText(QStringLiteral("<p>Möchten Sie $TR(den velmo-Lotsen) jetzt "
                                                                                     "starten?</p><p>Die aktuelle Eingabemaske "
                                                                                     "wird dabei verlassen.</p>")),
                                                  false, QStringLiteral("Frage"), false)
                                   .isYes();
                } else if (ohneFrage) {
                    accepted = true;
                    start = false;
                    resume = true;
                } else {
                    using Box = QorServices::SelectionMessage<int>;
                    const QSize icon(24, 24);
                    QVector<Box::Button> buttons;
                    if (start)
                        buttons << Box::Button(1, QStringLiteral("ICON_INTERVIEWSTARTEN"), icon,
                                               QStringLiteral("$TR(velmo-Lotse) von vorne starten"),
                                               QStringLiteral("$TR(velmo-Lotse) einschalten und mit den Fragen zu Ihren "
                                                              "persönlichen Daten beginnen."));
                    else
                        buttons << Box::Button(2, QStringLiteral("ICON_INTERVIEWSTARTEN"), icon,
                                               QStringLiteral("$TR(velmo-Lotse) fortsetzen"),
                                               QStringLiteral("$TR(velmo-Lotse) einschalten und mit dem Thema fortsetzen, bei "
                                                              "dem Sie zuletzt $TR(den velmo-Lotsen) ausgeschaltet haben."));
                    buttons << Box::Button(3, QStringLiteral("ICON_INTERVIEWFORTSETZEN"), icon,
                                           QStringLiteral("$TR(velmo-Lotse) mit aktuellem Thema starten"),
                                           QStringLiteral("$TR(velmo-Lotse) einschalten und mit den Fragen zum Thema der "
                                                          "aktuellen Eingabemaske beginnen."));
                    Box box(this, QStringLiteral("Frage"), QStringLiteral("Wo möchten Sie $TR(den velmo-Lotsen) starten?"),
                            QString(), buttons, 2, QString());
                    box.exec();
                    accepted = box.choice != -1;
                    if (accepted) {
                        start = box.choice == 1;
                        resume = box.choice == 2;
                        cur = box.choice == 3;
                    }
                }
                if (!accepted) {
                    success = false;
                } else {
                    if (rsDialogObserver* observer = rsDialogObserver::getDialogObserver())
                        observer->clearTexts();
                    if (start) {
                        current.clear();
                        if (!openInterviewDialog(StartDlg))
                            success = false;
                    } else if (resume) {
                        NaviPath target = saved;
                        if (!(saved == NaviPath(PilotRoot))) {
                            rsNaviNode* node = tree ? tree->getNode(target.toString(), nullptr, 0) : nullptr;
                            if (restorePosition && node && node->getDatapath().isVariableDataPath()) {
                                saved = saved.left(saved.length() - 1);
                                target = saved;
                                node = tree ? tree->getNode(target.toString(), nullptr, 0) : nullptr;
                            }
                            emptyDataClimb(tree, node, target, retarget);
                            openDialog(target.toString(0));
                            current = currentPath();
                            if (current != (tree ? tree->mapDlgPathToOriginal(target.toString()) : target.toString()))
                                success = false;
                        }
                    } else if (cur) {
                        if (zWinDialog* top = GetFensterStack(1)->GetTop()) {
                            NaviPath dialog(top->getDlgPath());
                            rsPilotData state = pilot.isEmpty() ? zWinDialog::getNextPilotData(dialog, 0, false) : pilot;
                            if (state.getPath().count() <= 1)
                                state = zWinDialog::getNextPilotData(dialog, 1, false);
                            if (!dialog.startsWith(state.getPath()))
                                dialog = state.getPath();
                            NaviPath target = dialog;
                            while (target.containsGhosts())
                                target.truncate(target.length() - 1);
                            rsNaviNode* node = tree ? tree->getNode(target.toString(), nullptr, 0) : nullptr;
                            const bool wkHead = wkHeadCheck(node, target);
                            node = emptyDataClimb(tree, node, target, retarget);
                            if (dialog == wkHeadOf(dialog) && dialog == target)
                                wkRule(tree, target, tree ? tree->getNode(dialog.toString(), nullptr, 0) : nullptr, dialog, retarget);
                            if (!wkHead)
                                openDialog(target.toString(0));
                        } else {
                            rsHelpPage* help = rsMainWidgetFactory::getHelpPage();
                            const QString hp = help ? help->getDlgPath() : QString();
                            if (!hp.isEmpty()) {
                                const rsPilotData state = zWinDialog::getNextPilotData(NaviPath(hp), 1, false);
                                openDialog(state.getPath().toString(0));
                                rsNaviNode* node = tree ? tree->getNode(state.getPath().toString(), nullptr, 0) : nullptr;
                                if (node && !holdsData(tree, node))
                                    retarget = true;
                            } else {
                                success = false;
                            }
                        }
                        saved = NaviPath();
                    }
                }
            }
            if (!success) {
                opt()->updateOptionData(QStringLiteral("FallPilotAktiv"), QStringLiteral("FileProperties"), false);
                updateToolbar();
                if (bar)
                    rsAction::setCheckedEnforced(bar->getAction(1412), false);
                rsAction::setCheckedEnforced(interviewAction(bar), lotse());
                return true;
            }
        }
    }

    // The switch itself.
    const bool now = !old;
    opt()->updateOptionData(QStringLiteral("Lotse"), QString(), now);
    opt()->updateOptionData(QStringLiteral("FallPilotAktiv"), QStringLiteral("FileProperties"), now);
    if (QOR::HistoryInterface* history = QOR::HistoryFactory::getHistory(nullptr)) {
        history->setPilotState(old);
        history->updateHistory();
    }
    if (old) {
        saved = NaviPath();
        if (current != PilotRoot)
            rsOptionBoxGlobal::showOnce(QorServices::DialogHelper::getDialogParent(), QStringLiteral("HintOnInterviewClose"));
    }
    if (bar)
        rsAction::setCheckedEnforced(bar->getAction(1412), now);
    refresh();
    if (lotse() && (saved == NaviPath(PilotRoot) || restorePosition) && !saved.isEmpty())
        openDialog(saved.toString(0));
    zWinDialog* top = GetFensterStack(1)->GetTop();
    if (retarget && top && lotse()) {
        const rsPilotData state = zWinDialog::getCurrentPilotData();
        if (state.getQueryType() == 1 && !zWinDialog::isPilotOverjump(state))
            top->command(932);
    }
    return lotse();
}
