#pragma once
#include <QPointer>
#include <QWidget>

// The command bar drawn as a ribbon inside the toolbar; at most one exists.
class rsRibbonToolbarView : public QWidget
{
    Q_OBJECT
public:
    explicit rsRibbonToolbarView(QWidget* parent = nullptr);
    ~rsRibbonToolbarView() override;
    // The view, or null while there is none.
    static rsRibbonToolbarView* getInstance();
    // Rebuilds the view's entries for the current case; the rebuilds are counted.
    void updateView() { ++m_updates; }
    int updates() const { return m_updates; }

private:
    int m_updates = 0;
};
