#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QStackedWidget;

// The framework's backstage: a page over the main window's work area with the registered
// backstage pages (QOR::BackstageDialogs) in a list on the left.
class rsBackStageWidgetNative : public QWidget
{
    Q_OBJECT
public:
    explicit rsBackStageWidgetNative(QWidget* parent = nullptr);
    ~rsBackStageWidgetNative() override;

    bool isBackStageActive() const { return m_active; }
    // Shows the page with that key (the first page when the key is unknown).
    void showPage(const QString& key);
    QString currentPage() const;
    // Texts the backstage received from the program (action texts it passes on).
    void backstageAction(const QString& action) { m_actions << action; }
    QStringList actions() const { return m_actions; }
    // The translation key of the page for a new case in a program mode.
    static QString modiLink(unsigned long mode) { return QStringLiteral("BACKSTAGE_NEU_%1").arg(mode); }

    // Brings the pages up to date after the case list changed (a case went to or came from the
    // cloud storage); the arguments name the page, the list and the reason.
    virtual void refreshPages(int page, int list, unsigned reason);
    int refreshCount() const { return m_refreshes; }
    // The page on the right (news, hints) is read again.
    Q_INVOKABLE void reloadRightPage() { ++m_rightPageReloads; }
    int rightPageReloads() const { return m_rightPageReloads; }
    // The page list's width follows the font (after the user's font size changed).
    void updateWidths();
    int widthUpdates() const { return m_widthUpdates; }

    // Called by the main-widget factory.
    void activate();
    void deactivate(bool closing);

private:
    void fillPages();
    QListWidget* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
    bool m_active = false;
    QStringList m_actions;
    int m_refreshes = 0;
    int m_rightPageReloads = 0;
    int m_widthUpdates = 0;
};

class rsBackStageWidgetNativeObject
{
public:
    // The backstage widget, or null while none was created.
    static rsBackStageWidgetNative* instance();
    static void setInstance(rsBackStageWidgetNative* widget);
    // Deletes the backstage widget when it still lives.
    static void destroy();
};
