#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/viewcontrollerbase.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/message.h"
#include "kgui20/dataview/rsformprint.h"
#include "kgui20/dataview/rsfviewtreenode.h"
#include <memory>

ViewControllerBase::ViewControllerBase(rsCommonMainWindow* window) : m_window(window) {}
ViewControllerBase::~ViewControllerBase() = default;

long ViewControllerBase::command(rsCommandEvt*) { return 0; }

void ViewControllerBase::selectViewer(ViewerType kind, declSlist<Identifikator>*, rsFviewTreeNode*, bool, bool)
{
    m_current = kind;
    m_selected << kind;
    emit viewerChanged(kind);
}

void ViewControllerBase::deleteViewer(ViewerType kind)
{
    if (m_current == kind || kind == -2) {
        m_current = -2;
        emit viewerChanged(-2);
    }
}

void ViewControllerBase::selectDefaultViewer(bool)
{
    selectViewer(m_default >= 0 ? m_default : 0);
}

void ViewControllerBase::reset()
{
    m_current = -2;
    m_default = -1;
    emit viewerChanged(-2);
}

FormularTypeBase* ViewControllerBase::getFInhalt(bool force) { return m_printInfo.getFInhalt(force); }

int ViewControllerBase::selectFormularViewer(declSlist<Identifikator>* pages, rsFviewTreeNode* node, ViewerType kind)
{
    selectViewer(kind, pages, node);
    return 1;
}

int ViewControllerBase::selectFormularDirektViewer(declSlist<Identifikator>* pages, rsFviewTreeNode* node)
{
    return selectFormularViewer(pages, node, 13);
}

QOR::FormModelGuiBridge* ViewControllerBase::createFormModelGuiBridge() { return new QOR::FormModelGuiBridge; }

long ViewControllerBase::handlePrintDialogMsg(bool)
{
    ++m_printDialogMsgs;
    return 1;
}

void ViewControllerBase::setLastOpenDialogPathFromProtokoll(bool) {}

// ---- Printing ---------------------------------------------------------------------------------

bool ViewControllerBase::print(ViewerType kind, void*, declSlist<Identifikator>* pages)
{
    PrintCall call;
    call.kind = kind;
    if (pages)
        call.pages = *pages;
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    for (const char* key : {"AusdruckAnzahl", "AusdruckEigeneUnterlagen", "AusdruckFinanzamt", "AusdruckMandant",
                            "Abgabeart", "AuswahlStpfl", "AuswahlGatte"})
        call.options.insert(QLatin1String(key), o->getOptionInt(QLatin1String(key), QStringLiteral("Printer")));
    m_prints << call;
    if (call.pages.isEmpty())
        return false;
    return rsFormPrint::printOnCurrentPrinter(m_window, call.pages);
}

QList<Identifikator> ViewControllerBase::selectedPages()
{
    std::unique_ptr<rsFviewTreeNode> temporary;
    rsFviewTreeNode* tree = m_printInfo.getTvData();
    if (!tree) {
        temporary.reset(rs_buildAndInitFviewTree(getFInhalt(false)));
        tree = temporary.get();
    }
    declSlist<Identifikator> pages;
    if (tree)
        tree->getSelected(&pages, 0, 3, 1, false, false, 0);
    return pages;
}

void ViewControllerBase::doPreview()
{
    m_printOps << QStringLiteral("doPreview");
    const QList<Identifikator> pages = selectedPages();
    if (pages.isEmpty()) {
        QorServices::Message::message(m_window, QStringLiteral("Hinweis"),
                                      QStringLiteral("Es sind keine Seiten für die Vorschau ausgewählt."));
        return;
    }
    rsFormPrint::preview(m_window, pages);
}

void ViewControllerBase::printerDialog()
{
    m_printOps << QStringLiteral("printerDialog");
    rsFormPrint::printerDialog(m_window);
}

void ViewControllerBase::openDialog(const QString& dlgPath)
{
    m_printOps << QStringLiteral("openDialog ") + dlgPath;
    if (m_window)
        m_window->openDialog(dlgPath);
}

namespace {
bool& printerFails()
{
    static bool f = false;
    return f;
}
bool& elsterInstalled()
{
    static bool i = true;
    return i;
}
} // namespace

QString rsPrinterList::getCurrentPrinter()
{
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("Drucker"), QStringLiteral("Printer"),
                                                           QStringLiteral("Standarddrucker"));
}

bool rsPrinterList::checkPrinter(const QString& printer, bool withMessage)
{
    if (!printerFails() && !printer.isEmpty())
        return true;
    if (withMessage)
        QorServices::Message::message(nullptr, QStringLiteral("Drucker"),
                                      QStringLiteral("Der Drucker %1 ist nicht bereit.").arg(printer));
    return false;
}

void rsPrinterList::setCheckFails(bool fails) { printerFails() = fails; }

bool isElsterInstalled(bool) { return elsterInstalled(); }
void setElsterInstalled(bool on) { elsterInstalled() = on; }

namespace {
int g_printerListUpdates = 0;
}
void rsPrinterList::updateInstance() { ++g_printerListUpdates; }
int rsPrinterList::updates() { return g_printerListUpdates; }

rsFormView* ViewControllerBase::getFormularView(bool second, int) const
{
    const FormularApp* app = second ? secondFormHost.data() : formView.data();
    return app ? app->getFormView() : nullptr;
}
