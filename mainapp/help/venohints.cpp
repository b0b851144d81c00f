// Theme filter upkeep, direct form entry, hint read state and the news feed of the main window.
#include "mainapp/rsdromainwindow.h"
#include "kgui20/help/rssearchdialog.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/help/newsmanager.h"
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/dialogs/rsoptionboxglobal.h"
#include "kgui20/navigation/rsordermode.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/navipath.h"
#include <QPointer>
#include <QTimer>

// Display mode of the navigation to go back to when direct form entry ends (first edition line).
int g_naviModeBeforeFormEntry = 1;

namespace {
Vezave* activeVezave() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

void refreshCommandBar(rsCommonMainWindow* window)
{
    const bool ribbon = rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"));
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"))) {
        if (ribbon && rsRibbonToolbarView::getInstance())
            rsRibbonToolbarView::getInstance()->updateView();
    } else if (ribbon) {
        window->updateRibbon();
    }
}

void warnFormEntry(QWidget* parent)
{
    rsOptionBoxGlobal::showOnce(parent, QStringLiteral("FormulardirekteingabeIstFuerSpezialisten"));
}
} // namespace

void rsDroMainWindow::ensureFilter(bool updateNavi)
{
    Vezave* v = activeVezave();
    if (!v)
        return;
    const unsigned int before = v->getMainFilter();
    v->ensureFilter();
    if (v->getMainFilter() != Vezave::getFilterDefaultValue()) {
        zWinDialog* top = GetFensterStack(1) ? GetFensterStack(1)->GetTop() : nullptr;
        DatenBase* edited = top ? top->GetEditDatenPtr() : nullptr;
        if (edited) {
            const QorServices::NaviPath dialogPath(edited->path());
            unsigned int bit = 1;
            for (int i = 0; i < 25; ++i, bit <<= 1) {
                if (v->getMainFilter() & bit)
                    continue;
                for (const QString& themePath : Vezave::getDBPathesOfFilter(bit)) {
                    if (dialogPath.startsWith(QorServices::NaviPath(themePath))) {
                        v->setMainFilter(v->getMainFilter() | bit);
                        break;
                    }
                }
            }
        }
    }
    if (updateNavi && v->getMainFilter() != before)
        updateNaviTree();
}

void rsDroMainWindow::toggleFormularDirekt(bool p_nurAusschalten)
{
    if (rsSearchInterface* search = getSearchDialog())
        search->reset();
    rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
    if (QOR::global::GetGlobal()->isVELMOVersion()) {
        ViewControllerBase* control = getViewController();
        if (!control) {
            qor_logAssert(__FILE__, __LINE__, QStringLiteral("control"));
            return;
        }
        if (control->existViewer(14)) {
            control->deleteViewer(14);
            opt->updateOptionData(QStringLiteral("Formularerfassung"), QString(), 0);
            return;
        }
        if (p_nurAusschalten)
            return;
        opt->updateOptionData(QStringLiteral("Formularerfassung"), QString(), 1);
        control->m_cmdId = 1380;
        control->selectViewer(14, nullptr, nullptr, false, true);
        warnFormEntry(this);
        return;
    }
    rsNaviView* navi = rs_getNaviView();
    if (!navi)
        return;
    if (navi->displayMode() == 5 || QOR::global::rs_isFormularerfassung()) {
        navi->setDisplayMode(g_naviModeBeforeFormEntry);
        refreshCommandBar(this);
        return;
    }
    if (p_nurAusschalten)
        return;
    const QString order = rs_getOrderMode();
    g_naviModeBeforeFormEntry = order == QLatin1String("sp") ? 2 : order == QLatin1String("ph") ? 4 : 1;
    navi->setDisplayMode(5);
    warnFormEntry(this);
}

bool rsDroMainWindow::isTTGelesen(QString varname, QString dbPath)
{
    if (varname.isEmpty() || dbPath.isEmpty()) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("rsCommonMainWindow::isTTGelesen() Bitte Pfad und Name angeben."));
        return false;
    }
    Vezave* v = activeVezave();
    return v && v->getPlausiIgnoreState(dbPath, varname);
}

void rsDroMainWindow::toggleTTGelesenState(QString varname, QString dbPath)
{
    if (varname.isEmpty() || dbPath.isEmpty()) {
        qor_logAssert(__FILE__, __LINE__,
                      QStringLiteral("rsCommonMainWindow::toggleTTGelesenState() Bitte Pfad und Name angeben."));
        return;
    }
    const bool newState = !isTTGelesen(varname, dbPath);
    if (Vezave* v = activeVezave())
        v->setPlausiIgnoreState(dbPath, varname, newState);
}

void rsDroMainWindow::connectNewsFeed()
{
    if (!m_newsManager)
        return;
    connect(m_newsManager, SIGNAL(updateFinished()), this, SLOT(onNewsLoadStateChange()), Qt::QueuedConnection);
    connect(m_newsManager, SIGNAL(updateFailed()), this, SLOT(onNewsLoadStateChange()), Qt::QueuedConnection);
    if (m_newsManager->needsUpdate())
        QTimer::singleShot(5000, m_newsManager, SLOT(updateNews()));
}

void rsDroMainWindow::onNewsLoadStateChange()
{
    rsBackStageWidgetNative* backstage = rsBackStageWidgetNativeObject::instance();
    if (!m_newsManager || !backstage || !backstage->isBackStageActive())
        return;
    if (m_newsManager->hasError())
        disconnect(m_newsManager, SIGNAL(updateFailed()), this, SLOT(onNewsLoadStateChange()));
    QPointer<rsBackStageWidgetNative> page(backstage);
    QTimer::singleShot(1000, backstage, [page] {
        if (page)
            page->reloadRightPage();
    });
}
