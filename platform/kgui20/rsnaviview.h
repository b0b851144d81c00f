#pragma once
#include "rsnavitreebase.h"
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

// Decides whether the navigation shows a node.
typedef bool (*rsNaviNodeFilter)(rsNaviNode* node);

// The navigation view beside the central view: the themes and dialogs of a navigation tree
// that the filter lets through. Selecting a dialog makes it the current node.
class rsNaviView : public QWidget
{
    Q_OBJECT
public:
    explicit rsNaviView(QWidget* parent = nullptr, rsNaviTreeBase_* tree = nullptr, rsNaviNodeFilter filter = nullptr);

    // Refreshes the marks of the visited and edited nodes.
    void updateStatus();
    int statusUpdates() const { return m_statusUpdates; }
    // Builds the entries anew from the tree (the current node stays when it is still shown).
    void rebuild();
    int rebuilds() const { return m_rebuilds; }
    rsNaviTreeBase_* tree() const { return m_tree; }
    // Dialog path of the current node ("" when none).
    QString currentDlgPath() const;
    rsNaviNode* currentNode() const;
    // Makes the node of that dialog path current; false when the view does not show it.
    bool selectDlgPath(const QString& dlgPath);
    // Dialog paths of the shown nodes, depth first.
    QStringList shownDlgPaths() const;
    // The navigation's current order mode ("rv", "wm", "sp", ...; empty for the standard order).
    static QString getOrderMode();
    // Display mode of the entries (1 themes, 2 and 4 the order modes' forms, 5 direct form entry).
    void setDisplayMode(int mode) { m_displayMode = mode; }
    int displayMode() const { return m_displayMode; }
    // Order of the entries by id (1 the standard order, 2 the order of the form pages).
    void setOrderModeById(int id) { m_orderModeId = id; }
    int orderModeId() const { return m_orderModeId; }
    // Kind of the view: 0 theme view, 16 tool-box view, 64 theme-bar view.
    virtual int viewKind() const { return 0; }

signals:
    void nodeSelected(const QString& dlgPath);

private:
    void addItems(rsNaviNode* node, QTreeWidgetItem* parent);
    QTreeWidget* m_list = nullptr;
    rsNaviTreeBase_* m_tree;
    rsNaviNodeFilter m_filter;
    int m_generation = -1;
    int m_statusUpdates = 0;
    int m_rebuilds = 0;
    int m_displayMode = 1;
    int m_orderModeId = 1;
};

// The three kinds of navigation view the option "DlgViewer" chooses from.
class rsNaviThemeView : public rsNaviView
{
    Q_OBJECT
public:
    rsNaviThemeView(QWidget* parent, rsNaviTreeBase_* tree, rsNaviNodeFilter filter) : rsNaviView(parent, tree, filter) {}
};

class rsNaviToolBoxView : public rsNaviView
{
    Q_OBJECT
public:
    rsNaviToolBoxView(QWidget* parent, rsNaviTreeBase_* tree, rsNaviNodeFilter filter) : rsNaviView(parent, tree, filter) {}
    int viewKind() const override { return 16; }
};

class rsNaviThemeBarView : public rsNaviView
{
    Q_OBJECT
public:
    rsNaviThemeBarView(QWidget* parent, rsNaviTreeBase_* tree, rsNaviNodeFilter filter) : rsNaviView(parent, tree, filter) {}
    int viewKind() const override { return 64; }
};

// The main window's navigation view, or null.
rsNaviView* rs_getNaviView();
