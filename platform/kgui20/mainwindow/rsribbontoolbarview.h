#pragma once
#include <QPointer>
#include <QWidget>

class QToolBar;

// The command bar drawn as a ribbon inside the toolbar; at most one exists. It shows the
// commands of the command table, a section per group; commands of other program modes hide.
class rsRibbonToolbarView : public QWidget
{
    Q_OBJECT
public:
    explicit rsRibbonToolbarView(QWidget* parent = nullptr);
    ~rsRibbonToolbarView() override;
    // The view, or null while there is none.
    static rsRibbonToolbarView* getInstance();
    // The view of the second edition line on the main window's toolbar, made there when there is
    // none; null without a toolbar.
    static rsRibbonToolbarView* getInstanceVelmo();
    // Rebuilds the view's entries for the current case; the rebuilds are counted.
    void updateView();
    int updates() const { return m_updates; }
    QToolBar* bar() const { return m_bar; }
    int currentTab() const { return m_tab; }

public slots:
    // Brings the tab of that index to the front.
    void showTab(int index) { m_tab = index; }

private:
    int m_tab = 0;
    int m_updates = 0;
    QToolBar* m_bar = nullptr;
};
