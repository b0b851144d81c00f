#pragma once
#include "qorplatformapi512/qorframelessmainwindow.h"
#include "rsevents.h"
#include <QList>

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

public slots:
    virtual void specialAction(const QString& action);
    virtual void slotTitlebarSave();
    virtual void slotUndo();
    virtual void slotRedo();
    virtual void slotTitlebarCalculator();

protected:
    bool event(QEvent* e) override;
    void customEvent(QEvent* e) override;
    void noteFrameworkCommand(int id) { m_frameworkCommands << id; }

private:
    QList<int> m_frameworkCommands;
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
