#pragma once
#include "kgui20/wizards/qoroverlaywizzardpage.h"
#include <QList>
#include <QSet>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

// The page machinery of an overlay wizard: pages in order, skipped pages, progress, back and
// forward with the page hooks. A completed wizard ends with the state 16 and the status flag
// 0x200.
class qorOverlayWizzardBase : public zWinDialog
{
    Q_OBJECT
public:
    enum Button { BtnBack = 932, BtnForward = 933, BtnCancel = 934 };
    enum State { StateRunning = 4, StateCompleted = 16, StateCancelled = 0 };
    static constexpr unsigned long FinishedFlag = 0x200;

    qorOverlayWizzardBase(QWidget* parent, const QString& title, Qt::WindowFlags flags, int sizeValue,
                          const QString& okCaption);
    ~qorOverlayWizzardBase() override;

    void appendPage(qorOverlayWizzardPage* page);
    // Leaves a page out of the run (skip = true) or takes it in again.
    void overjumpPage(bool skip, int pageId);
    void showProgress(bool on);
    void showCancelOnLastPage(bool on);
    void noReturnFromLastPage(bool on);

    // Runs the wizard modally from its first page; answers the state it ended with.
    int showWizzard(int state);
    // Shows the first page without running a modal loop (showWizzard calls it first).
    void startPages();

    qorOverlayWizzardPage* getCurrentPage() const;
    qorOverlayWizzardPage* getPage(int pageId) const;
    QList<qorOverlayWizzardPage*> pages() const { return m_pages; }
    // Takes a page out of the wizard (it stays the caller's to delete).
    void removeWidget(QWidget* w);
    // Makes a page of the wizard the current one (other widgets are just shown).
    void showWidget(QWidget* w);
    void showControls();

    // 1 = went back.
    int goBack();
    // 1 = moved on or finished, 0 = the page kept the user.
    int goForward();
    void cancel();

    // 932 back, 933 forward, 934 cancel; non-zero = handled.
    virtual int handleButtonAction(int buttonId);
    virtual void showButtons();
    virtual void initAfterShow() {}

    void setState(int state) { m_state = state; }
    int state() const { return m_state; }
    void setBtnOkText(const QString& text);
    using QDialog::setWindowTitle;

    QString progressText() const;
    bool isForwardEnabled() const;
    bool isBackEnabled() const;
    bool isCancelVisible() const;
    QString forwardText() const;
    // A wizard whose pages move on by buttons of their own hides its forward button.
    void setForwardVisible(bool on);
    bool isForwardVisible() const;

    // Test seam: when set, showWizzard shows the first page and hands the wizard to the driver
    // in place of the modal loop.
    using Driver = std::function<void(qorOverlayWizzardBase*)>;
    static void setTestDriver(Driver driver);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    int nextIndex(int from, int step) const;
    bool isLastVisible(int index) const;
    void showIndex(int index);

    QList<qorOverlayWizzardPage*> m_pages;
    QSet<int> m_skipped;
    int m_current = -1;
    int m_state = StateCancelled;
    int m_sizeValue;
    bool m_showProgress = false;
    bool m_cancelOnLast = false;
    bool m_noReturnFromLast = false;
    bool m_initialised = false;
    QString m_okCaption;
    QStackedWidget* m_stack;
    QLabel* m_progress;
    QPushButton* m_back;
    QPushButton* m_forward;
    QPushButton* m_cancel;
};
