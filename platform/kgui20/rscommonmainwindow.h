#pragma once
#include "qorplatformapi512/qorframelessmainwindow.h"
#include "rsevents.h"
#include <QList>
#include <QPointer>

class ViewControllerBase;

// Main-window layers of the framework. The program derives from rsVezaveMainWindow and
// overrides the virtual hooks; the bases give the fallbacks.
class rsCommonMainWindow : public QorPlatformApi::QorFramelessMainWindow
{
    Q_OBJECT
public:
    explicit rsCommonMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~rsCommonMainWindow() override;

    // Numeric commands; answers non-zero when handled.
    virtual long command(rsCommandEvt* evt);
    // Windows-style messages; command messages are passed on to command().
    virtual long dispatch(rsEvent* evt);

    // Ids that reached the framework's own fallback (no handler in the program), in order.
    QList<int> frameworkCommands() const { return m_frameworkCommands; }
    void clearFrameworkCommands() { m_frameworkCommands.clear(); }

    // The view controller of the central view; the window does not own it.
    ViewControllerBase* getViewController() const { return m_viewController; }
    void setViewController(ViewControllerBase* controller) { m_viewController = controller; }
    // The navigation view beside the central view (may be null).
    QWidget* getMainNaviView() const { return m_mainNaviView; }
    void setMainNaviView(QWidget* view) { m_mainNaviView = view; }
    // Navigation refresh: updateNaviTree keeps the tree, rebuildNaviView builds it anew.
    void updateNaviTree() { ++m_naviUpdates; }
    void rebuildNaviView() { ++m_naviRebuilds; }
    int naviUpdates() const { return m_naviUpdates; }
    int naviRebuilds() const { return m_naviRebuilds; }
    // Desktop rebuilds requested since the last completed one.
    int rebuildCounter() const { return m_rebuildCounter; }
    void setRebuildCounter(int n) { m_rebuildCounter = n; }

signals:
    void backstageShown();
    void backstageClosed();
    // Tells the association platform that the program ends.
    void signal_UXB_TAXPROGRAM_EXIT(int, int);

public slots:
    virtual void specialAction(const QString& action);
    virtual void slotTitlebarSave();
    virtual void slotUndo();
    virtual void slotRedo();
    virtual void slotTitlebarCalculator();
    virtual void onBackstageShown();
    virtual void onBackstageClosed();
    virtual void slotUpdateSaveButton();
    virtual void slotUndoRedoAvailable(bool undo, bool redo);

protected:
    bool event(QEvent* e) override;
    void customEvent(QEvent* e) override;
    void noteFrameworkCommand(int id) { m_frameworkCommands << id; }

private:
    QList<int> m_frameworkCommands;
    ViewControllerBase* m_viewController = nullptr;
    QPointer<QWidget> m_mainNaviView;
    int m_naviUpdates = 0;
    int m_naviRebuilds = 0;
    int m_rebuildCounter = 0;
};

class rsProjectMainWindow : public rsCommonMainWindow
{
    Q_OBJECT
public:
    using rsCommonMainWindow::rsCommonMainWindow;
};

class rsVezaveMainWindow : public rsProjectMainWindow
{
    Q_OBJECT
public:
    using rsProjectMainWindow::rsProjectMainWindow;
    long command(rsCommandEvt* evt) override;
};

// The framework's common main widget (the window createMainWindow returned), or null.
rsCommonMainWindow* rs_getCommonMainWindow();
