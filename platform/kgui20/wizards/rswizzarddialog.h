#pragma once
#include "kgui20/dataview/zwindialog.h"
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class rsWizzardDialog;

// One page of a classic wizard, named by its resource.
class rsWizzardPage : public QWidget
{
    Q_OBJECT
public:
    rsWizzardPage(rsWizzardDialog* wizard, const zResId& resId);
    const zResId& resId() const { return m_resId; }
    rsWizzardDialog* wizard() const { return m_wizard; }
    // Each time the page is shown: fills it from the wizard's data element.
    virtual void enterPage() {}
    // Before the wizard leaves the page forward or finishes on it: false keeps the page open
    // (the page has told the user why).
    virtual bool checkPage() { return true; }

private:
    rsWizzardDialog* m_wizard;
    zResId m_resId;
};

// The wizard frame below the classic wizards: progress display and end state.
class rsWizzardBase : public zWinDialog
{
    Q_OBJECT
public:
    // End states of a run.
    enum State { Started = 4, Fertig = 16, Abgebrochen = 128, Beendet = 256 };
    explicit rsWizzardBase(QWidget* parent);
    void showProgress(bool on) { m_progress = on; }
    bool isProgressShown() const { return m_progress; }
    int getState() const { return m_state; }

protected:
    int m_state = 0;

private:
    bool m_progress = false;
};

// A modal wizard over a sequence of pages. showWizzard runs it from a start state and answers
// its end state: 16 finished, 128 cancelled, 256 left early. Through the interaction seam it is
// a Dialog question whose text lists the pages' resource numbers ("21001,21002"), answered with
// button 0 (16), 1 (128) or 2 (256), or worked by the test (next, back, finish) and then
// counted by how it ended; closed without a button counts as cancelled.
class rsWizzardDialog : public rsWizzardBase
{
    Q_OBJECT
public:
    explicit rsWizzardDialog(QWidget* parent, const QString& title = QString());
    void appendPage(rsWizzardPage* page);
    QList<rsWizzardPage*> pages() const { return m_pages; }
    int showWizzard(int startState);
    int currentIndex() const { return m_current; }
    rsWizzardPage* currentPage() const { return m_pages.value(m_current); }
    // The buttons' work: forward after the page's check; back; finish on the last page after its check.
    bool next();
    void back();
    bool finish();

private:
    void showPage(int index);
    QList<rsWizzardPage*> m_pages;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_step = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    int m_current = 0;
};
