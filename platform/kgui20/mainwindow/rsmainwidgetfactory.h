#pragma once
#include <QString>
#include <QPointer>
#include <QWidget>

class QObject;
#include <QStringList>

class DialogFrameworkSystemImpl;
class VezavePtrDlgFrameworkAdapter;
class EuroTableEditDatabaseAccess;
class EuroTableEditFkDatabaseAccess;
class rsHelpPage;
class rsNaviNode;

// Owner of the central widget; keeps the dialog-framework objects the program registered.
class rsMainWidgetFactory
{
public:
    static rsMainWidgetFactory* getMainWidgetFactory();
    // The form-entry application, once the form entry was built (command 3019); null before.
    QObject* getFormularApp() const { return m_formularApp; }
    void setFormularApp(QObject* app) { m_formularApp = app; }
    // Closes a widget of the central view; the form-entry application is gone afterwards.
    void closeWidget(QObject* widget);
    // Shows a widget of the central view again (the form entry kept: its last form).
    void showWidget(QObject* widget);
    // killAll is closing every widget (a case closes).
    static bool isClosingAll();
    // Closes every widget of the central view: the open dialogs and the form entry.
    static void killAll();
    void setDialogFrameworkSystem(DialogFrameworkSystemImpl* system, VezavePtrDlgFrameworkAdapter* adapter,
                                  EuroTableEditDatabaseAccess* tableEdit, EuroTableEditFkDatabaseAccess* fkTableEdit);
    DialogFrameworkSystemImpl* system() const { return m_system; }
    VezavePtrDlgFrameworkAdapter* adapter() const { return m_adapter; }
    EuroTableEditDatabaseAccess* tableEdit() const { return m_tableEdit; }
    EuroTableEditFkDatabaseAccess* fkTableEdit() const { return m_fkTableEdit; }
    // Dialog path of the dialog shown last (the flags are the framework's; any value gives it).
    QString getLastDlgPath(bool = false, bool = true) const { return m_lastDlgPath; }
    // The main window shows a wizard in its central view.
    bool getEmbeddedWizardOpen() const { return m_embeddedWizardOpen; }
    void setEmbeddedWizardOpen(bool on) { m_embeddedWizardOpen = on; }
    void setLastDlgPath(const QString& path) { m_lastDlgPath = path; }

    // The help page beside the dialogs (null while none is shown).
    static rsHelpPage* getHelpPage();
    static void setHelpPage(rsHelpPage* page);
    static void reloadHelpPage(bool force);
    static int helpPageReloads();
    // The central view of the common main window (an rsCentralWidget); with create it is made
    // when the window has none.
    static QWidget* getCentralWidget(bool create);
    // Whether the node's dialog is built by the older dialog framework (rsDialogFactory).
    static bool useZWinDiaFramework(const rsNaviNode* node);

    // The framework backstage over the main window's work area (rsBackStageWidgetNative).
    static void showBackStage();
    // Leaves the backstage for the case work area.
    static void closeBackStage();
    // Puts the backstage aside for a moment (it stays the active page).
    static void hideBackStage();
    // Opens the dialog of a navigation path ("DEFAULTDLG": the case's default dialog); the paths
    // opened are kept in order.
    // A path of the navigation tree opens its dialog in the main dialog area, in the place of
    // the dialog opened there before; answers whether a dialog was opened.
    static bool openDialogByDlgPath(const QString& path);
    static QStringList openedDialogPaths();
    // Opens a node's dialog path in the main window's dialog area (as openDialogByDlgPath).
    bool openDialogSubByDlgPath(const QString& path) { return openDialogByDlgPath(path); }
    static void clearOpenedDialogPaths();

private:
    DialogFrameworkSystemImpl* m_system = nullptr;
    VezavePtrDlgFrameworkAdapter* m_adapter = nullptr;
    EuroTableEditDatabaseAccess* m_tableEdit = nullptr;
    EuroTableEditFkDatabaseAccess* m_fkTableEdit = nullptr;
    QString m_lastDlgPath;
    bool m_embeddedWizardOpen = false;
    QPointer<QObject> m_formularApp;
};

// A widget that has begun to close (set by the framework before it deletes it).
bool rs_isWidgetClosing(const QWidget* widget);
void rs_setWidgetClosing(QWidget* widget, bool on);
// The page widget behind a central-widget page: the page itself.
QWidget* rs_getCentralWidgetInterface(QWidget* page);
// The backstage (start area of the ribbon) covers the main window.
bool rs_isBackStageActive();
void rs_setBackStageActive(bool on);
