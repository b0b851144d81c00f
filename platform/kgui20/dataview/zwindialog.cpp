/*
 * Provides the common behaviour of the program's dialog windows: command delivery, swapping
 * placeholder controls for real widgets, and the interview's position. A posted rsCommandEvt
 * enters through event(), which calls the virtual command() and records the answer in the event's
 * accepted flag. The interview part belongs to no single dialog: function-local statics hold the
 * current step, the steps to jump over and the query types, so all dialogs share one state.
 * getNextPilotData walks the navigation tree and takes the query type of its result from there.
 */
#include "kgui20/dataview/zwindialog.h"
#include <QBoxLayout>
#include "kgui20/dataview/verwaltung.h"

zWinDialog::zWinDialog(QWidget* parent, const zResId& resId, QObject* editData)
    : QDialog(parent), m_editData(editData), m_resId(resId)
{
}

zWinDialog::zWinDialog(QWidget* parent, int owner) : QDialog(parent), m_owner(owner) {}

zWinDialog::~zWinDialog()
{
    // Window stack 1 has to forget the dialog here, or it could keep a pointer to a destroyed
    // window.
    GetFensterStack(1)->remove(this);
}

long zWinDialog::command(rsCommandEvt*) { return 0; }

bool zWinDialog::replaceControlInLayout(QWidget* widget, const QString& name, bool expand, int stretch,
                                        Qt::Alignment alignment)
{
    if (!widget)
        return false;
    // The name is set before the search, so a widget that is already a child of the dialog turns
    // up in the result itself; the loop skips it.
    widget->setObjectName(name);
    if (expand)
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (QWidget* control : findChildren<QWidget*>(name)) {
        if (control == widget || !control->parentWidget() || !control->parentWidget()->layout())
            continue;
        QLayout* layout = control->parentWidget()->layout();
        if (!layout->replaceWidget(control, widget, Qt::FindChildrenRecursively))
            continue;
        delete control;
        return true;
    }
    // Nothing was replaced, so the widget goes to the end. Stretch and alignment count only in a
    // box layout; a dialog without a layout gets a vertical one first.
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!layout())
        box = new QVBoxLayout(this);
    if (box)
        box->addWidget(widget, stretch, alignment);
    else
        layout()->addWidget(widget);
    return false;
}

void zWinDialog::setFirstFocusWidget(QWidget* w)
{
    m_firstFocus = w;
    if (w)
        w->setFocus();
}

void zWinDialog::setOrgCaption(const QString& caption)
{
    m_orgCaption = caption;
    setWindowTitle(caption);
}

// The kind plays no part: an empty required entry of the page text gives 0, a dialog without a
// page text gives 1.
int zWinDialog::doDialogPlausi(int, bool show) { return checkNecessaryXml(show); }

bool zWinDialog::event(QEvent* e)
{
    if (e->type() == rsCommandEvt::EventType) {
        // The event counts as processed whatever command() answers; whether it was handled shows
        // only in its accepted flag.
        e->setAccepted(command(static_cast<rsCommandEvt*>(e)) != 0);
        return true;
    }
    return QDialog::event(e);
}

DlgFrame* zWinDialog::parentDlgFrame() const { return m_frame; }
void zWinDialog::setParentDlgFrame(DlgFrame* frame) { m_frame = frame; }

QString zWinDialog::doActionInControlsMap(bool)
{
    ++m_controlsMapActions;
    return QString();
}

// ---- interview state ---------------------------------------------------------------------
#include "kgui20/navigation/rsnavitreebase.h"
#include <QHash>
#include <QSet>

namespace {
rsPilotData& currentPilot()
{
    static rsPilotData d;
    return d;
}
QSet<QString>& overjumped()
{
    static QSet<QString> s;
    return s;
}
QHash<QString, int>& queryTypes()
{
    static QHash<QString, int> h;
    return h;
}
rsPilotData pilotAt(const QString& dlgPath) { return rsPilotData(QorServices::NaviPath(dlgPath), queryTypes().value(dlgPath, 1)); }

// The dialog after n in the tree, depth first (null after the last).
rsNaviNode* nextInTree(rsNaviNode* n)
{
    if (n->childCount() > 0)
        return n->child(0);
    // Climbs until an ancestor has a following sibling. With top-level nodes A (children A1, A2)
    // and B, A1 gives A2, A2 climbs to A and gives B, and B gives null.
    for (rsNaviNode* p = n; p; p = p->parent()) {
        rsNaviNode* parent = p->parent();
        if (!parent) {
            rsNaviTreeBase_* tree = rs_getNaviTree();
            const QList<rsNaviNode*> top = tree ? tree->topLevelNodes() : QList<rsNaviNode*>();
            const int at = top.indexOf(p);
            return at >= 0 && at + 1 < top.size() ? top.at(at + 1) : nullptr;
        }
        if (rsNaviNode* next = parent->getNextChild(p))
            return next;
    }
    return nullptr;
}
} // namespace

rsPilotData zWinDialog::getCurrentPilotData() { return currentPilot(); }
void zWinDialog::setCurrentPilotData(const rsPilotData& data) { currentPilot() = data; }

rsPilotData zWinDialog::getNextPilotData(const QorServices::NaviPath& path, int step, bool)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    rsNaviNode* node = tree ? tree->getNode(path.toString()) : nullptr;
    // Without a tree or for an unknown path the answer is an empty step, the same as after the
    // last dialog.
    if (!node)
        return rsPilotData();
    if (step == 0)
        return pilotAt(node->getDlgPath());
    rsNaviNode* next = step == 1 && node->childCount() > 0 ? node->child(0) : nextInTree(node);
    return next ? pilotAt(next->getDlgPath()) : rsPilotData();
}

bool zWinDialog::isPilotOverjump(const rsPilotData& data) { return overjumped().contains(data.getPath().toString()); }

void zWinDialog::setPilotOverjump(const QString& dlgPath, bool on)
{
    if (on)
        overjumped().insert(dlgPath);
    else
        overjumped().remove(dlgPath);
}

void zWinDialog::setPilotQueryType(const QString& dlgPath, int type) { queryTypes().insert(dlgPath, type); }

QWidget* rs_getWidget(QWidget* parent, int id, bool recursive)
{
    if (!parent)
        return nullptr;
    return parent->findChild<QWidget*>(QString::number(id), recursive ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly);
}
