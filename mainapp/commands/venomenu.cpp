// Menu bar, banner bar and toolbar of the main window.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/resources/rstranslate.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/navigation/history.h"
#include "kgui20/mainwindow/rsbannerbar.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kgui20/mainwindow/rssinglemenus.h"
#include "kgui20/mainwindow/rstoolbar.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/rslog.h"
#include <QAction>
#include <QMenuBar>

namespace {
bool component(const char* name) { return rsOptionsGlobal::isComponent(QLatin1String(name)); }

// A ribbon edition without the menu switch has no menu bar.
bool withoutMenuBar()
{
    // Two options decide. Ribbon on with the menu off gives true; ribbon on with the menu on, or
    // ribbon off, gives false and keeps the bar.
    return component("COMPONENTSDB_OPTION_FEAT_RIBBON") && !component("COMPONENTSDB_OPTION_FEAT_MENUE");
}

// Fetches the menu bar that rsSingleMenus holds. A missing bar is logged and still returned as
// null, so a caller that uses the result has to test it, as setupMenuBar does.
QMenuBar* frameworkMenuBar()
{
    // The returned object is not used here; the call is made for its effect, before the menus are
    // asked for the bar.
    rsCommands::getInstance();
    QMenuBar* bar = rsSingleMenus::getInstance()->getMenuBar();
    if (!bar)
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("mb Kein Menu gefunden - rsDroMainWindow::buildMenu "));
    return bar;
}

// Shown and enabled, or hidden and disabled; only an action the toolbar has.
void showAction(rsToolBar* bar, int id, bool on)
{
    if (QAction* a = bar->getAction(id)) {
        a->setVisible(on);
        a->setEnabled(on);
    }
}
} // namespace

// Requests the bar and ignores the result; showing it is left to setupMenuBar, which repeats the
// same edition test.
void rsDroMainWindow::buildMenu()
{
    if (withoutMenuBar()) {
        setMenuBar(nullptr);
        return;
    }
    frameworkMenuBar();
}

void rsDroMainWindow::setupMenuBar()
{
    if (withoutMenuBar()) {
        setMenuBar(nullptr);
        return;
    }
    if (QMenuBar* bar = frameworkMenuBar())
        bar->show();
}

// The base class does its part first. Ribbon editions end there; the others go on to the banner's
// history and search line and to fresh toolbar actions, chosen by vt.
void rsDroMainWindow::initToolbar(ulong flags, ViewerType vt)
{
    rs_logInfo(QStringLiteral("Init-Toolbar"));
    rsVezaveMainWindow::initToolbar(flags, vt);
    if (component("COMPONENTSDB_OPTION_FEAT_RIBBON"))
        return;

    rsCommonMainWindow* main = rs_getCommonMainWindow();
    rsBannerBar* banner = main ? main->getBannerBar() : nullptr;
    if (banner && !QOR::global::GetGlobal()->isVELMOVersion()) {
        // The call with null looks for an existing history widget. The banner is passed in when
        // there is none, so the fixed width is set at creation and not on each call.
        QOR::HistoryInterface* history = QOR::HistoryFactory::getHistory(nullptr);
        if (!history) {
            history = QOR::HistoryFactory::getHistory(banner);
            history->setFixedWidth(460);
        }
        history->updateHistory();
        history->setVisible(vt == 17 && !QOR::global::rs_isFormularerfassung());
        if (!rsOptionsGlobal::isProg(QStringLiteral("*LOS*"))) {
            // Looking for the child first keeps repeated calls from stacking up search lines. The
            // signal is connected at creation for the same reason: a second connection would start
            // each search twice.
            auto* search = banner->findChild<rsSearchLine*>();
            if (!search) {
                search = new rsSearchLine(banner, rs_translate(QStringLiteral("DEFAULTTEXT_SUCHE")), 0);
                search->setMinimumWidth(260);
                connect(search, &rsSearchLine::searchRequested, this, &rsCommonMainWindow::search);
            }
            search->setVisible(vt == 17 && QOR::Project::isModiActive(QOR::Project::EST_MODUL));
        }
        banner->updatePos();
    }

    if (rsToolBar* bar = getToolbar(1, 0)) {
        // The old actions go before either builder runs, so a repeated call starts from an empty
        // bar.
        bar->removeActionsAndDelete();
        if (vt == 1)
            FormularApp::createToolbarActions(true, nullptr);
        else
            rsRibbonToolbarView::getInstanceVelmo();
        bar->show();
    }
}

void rsDroMainWindow::updateToolbar()
{
    if (component("COMPONENTSDB_OPTION_FEAT_RIBBON")) {
        if (!component("COMPONENTSDB_OPTION_FEAT_TOOLBAR"))
            updateRibbon();
        else if (rsRibbonToolbarView* view = rsRibbonToolbarView::getInstance())
            view->updateView();
    }

    rsToolBar* bar = getToolbar(1, 0);
    if (bar && QOR::global::GetGlobal()->isVELMOVersion()) {
        if (QOR::global::rs_isFormularerfassung()) {
            // Action 3406 serves as the mark that the form toolbar is already in place. While it
            // is there the bar is left alone; the branch below rebuilds on every update.
            if (!bar->getAction(3406)) {
                bar->removeActionsAndDelete();
                bar->clear();
                FormularApp::createToolbarActions(true, nullptr);
            }
        } else {
            bar->removeActionsAndDelete();
            rsRibbonToolbarView::getInstanceVelmo();
        }
    }
    if (!bar)
        return;

    const unsigned long flags = toolbarFlags();
    // When the flag or the mode is missing, the action keeps the state it had.
    if ((flags & 0x80) && QOR::Project::isModiActive(ProgramMode::GEF_ONLY))
        showAction(bar, 2010, QOR::global::GetGlobal()->getWelcherFreibetrag() != 3);
    if ((flags & 0x80000) && QOR::Project::isModiActive(ProgramMode::EUE)) {
        KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        // Closed books are treated like no books: chart becomes false and year 0, which hides both
        // actions below.
        if (konto && !konto->isOpen())
            konto = nullptr;
        const bool chart = konto && !konto->getKontenplanName().isEmpty();
        const int year = konto ? konto->getJahr() : 0;
        // With a chart and without the cash component, year 2018 hides the action and 2019 shows
        // it. Year 0 passes the test as well, so open books that report no year still show it.
        showAction(bar, 1216, chart && !component("COMPONENTSDB_OPTION_COMP_EUR_KASSE") && (year == 0 || year >= 2019));
        showAction(bar, 1238, chart && (flags & 0x8000000)
                                  && (component("COMPONENTSDB_OPTION_COMP_EUE_FORMULAR_EUR")
                                      || component("COMPONENTSDB_OPTION_COMP_EUE_FORMULAR_GST")));
    }
}
