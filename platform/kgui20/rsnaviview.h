#pragma once
#include <QWidget>

// The navigation view beside the central view.
class rsNaviView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Refreshes the marks of the visited and edited nodes.
    void updateStatus() { ++m_statusUpdates; }
    int statusUpdates() const { return m_statusUpdates; }

private:
    int m_statusUpdates = 0;
};

// The main window's navigation view, or null.
rsNaviView* rs_getNaviView();
