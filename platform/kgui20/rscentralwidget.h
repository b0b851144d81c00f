#pragma once
#include "viewcontrollerbase.h"
#include <QPointer>
#include <QStackedWidget>

class QLabel;
class QSplitter;
class rsCommonMainWindow;
class rsDataView;
class rsNaviView;

// The central view of the main window. Its first page is the workplace: the navigation view
// beside the viewer of the view controller; the form viewer (1) shows the selected element's
// data, the form-entry viewers (13, 17, 19, and the start viewer) edit them. Later pages are
// the wizards shown over the workplace.
class rsCentralWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit rsCentralWidget(rsCommonMainWindow* window);

    // Brings the workplace up to date: the window's navigation view, the viewer, the data of the
    // active case.
    void updateCentralWidget();
    int updates() const { return m_updates; }

    rsDataView* dataView() const { return m_dataView; }
    rsNaviView* naviView() const;
    // Shows the element of that dialog path in the viewer (false when the navigation lacks it).
    bool showDlgPath(const QString& dlgPath);

private:
    void applyViewer(ViewerType kind);
    void adoptNaviView();

    rsCommonMainWindow* m_window;
    QSplitter* m_workplace;
    QWidget* m_naviHost;
    QLabel* m_title;
    rsDataView* m_dataView;
    QPointer<rsNaviView> m_navi;
    QPointer<ViewControllerBase> m_controller;
    int m_updates = 0;
};
