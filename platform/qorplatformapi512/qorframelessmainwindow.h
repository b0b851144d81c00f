/*
 * Declares a main window whose title-bar setters mostly write plain members that the getters
 * return. The logo, icon and undo/redo setters do more: they create or change child objects, which
 * the window owns as their parent.
 */
#pragma once
#include <QAction>
#include <QFont>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>

namespace QorPlatformApi {

// Holds the style enum apart from the window class; the virtual destructor allows deleting an
// object through this base.
class QorFramelessMainWindowInterface
{
public:
    enum customStyle { Standard = 0, Style1 = 1, Style2 = 2 };
    virtual ~QorFramelessMainWindowInterface() = default;
};

// Main-window base with an own title bar. On this platform the system decorates the window;
// the title-bar settings are kept so that callers and tests can read them back.
class QorFramelessMainWindow : public QMainWindow, public QorFramelessMainWindowInterface
{
    Q_OBJECT
public:
    // The values serve as keys of m_iconNames and m_actions, so changing one changes the order in
    // which titleBarIcons lists the names.
    enum ActionLogoType { Logo = 0, Save = 1, Separator = 2, Undo = 3, Redo = 4, Calculator = 5, ElsterStapel = 6 };

    explicit QorFramelessMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    bool isFramelessWindow() const;
    void setProgramStyle(customStyle style);
    customStyle programStyle() const { return m_style; }
    void setTitleFont(const QFont& font);
    QFont titleFont() const { return m_titleFont; }
    void setProgramLogo(const QPixmap& logo);
    bool hasProgramLogo() const { return m_hasLogo; }
    void setActionIcon(const QString& iconName, ActionLogoType position);
    // Null for Logo, and for a position that setActionIcon was not called with.
    QAction* getTitleBarAction(ActionLogoType position) const;
    QMap<int, QString> titleBarIcons() const { return m_iconNames; }
    void setUndoRedoVisible(bool visible);
    // The last value given to setUndoRedoVisible, false before the first call; it is not read from
    // the actions.
    bool undoRedoVisible() const { return m_undoRedoVisible; }
    void setMinimizeButtonName(const QString& icon) { m_minimizeIcon = icon; }
    void setMaximizeButtonName(const QString& icon) { m_maximizeIcon = icon; }
    void setCloseButtonName(const QString& icon) { m_closeIcon = icon; }
    // Null until the first setProgramLogo.
    QWidget* logoFrame() const { return m_logoFrame; }
    // Text and program name of the own title bar (rich text).
    void setWindowTitlebarText(const QString& text) { m_titlebarText = text; }
    QString windowTitlebarText() const { return m_titlebarText; }
    void setWindowTitlebarProgramname(const QString& name) { m_titlebarProgramName = name; }
    QString windowTitlebarProgramname() const { return m_titlebarProgramName; }

private:
    customStyle m_style = Standard;
    QFont m_titleFont;
    bool m_hasLogo = false;
    bool m_undoRedoVisible = false;
    // Keyed by ActionLogoType; unlike m_actions it can hold an entry for Logo.
    QMap<int, QString> m_iconNames;
    // Plain pointers to children of the window, which deletes them; the map itself frees nothing.
    QMap<int, QAction*> m_actions;
    QString m_minimizeIcon, m_maximizeIcon, m_closeIcon;
    QWidget* m_logoFrame = nullptr;
    QString m_titlebarText;
    QString m_titlebarProgramName;
};

} // namespace QorPlatformApi
