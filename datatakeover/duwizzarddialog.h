#pragma once
#include "navibuttoncollection.h"
#include "kcore20/casefile/projektindex.h"
#include "kgui20/wizards/qoroverlaywizzarddialog.h"
#include "dueresourcepage.h"
#include <QPointer>
#include <QString>

class DUWizzardData;
#include <QPushButton>
class QorScopedUpdateBlocker;
namespace QorServices {
class ScopedUpdateBlocker;
}

// The full data-takeover wizard: reduces a case loaded for the takeover (default slot) to the
// persons and sections the user keeps.
class DUWizzardDialog : public qorOverlayWizzardDialog
{
    Q_OBJECT
public:
    enum Result { NichtGestartet = 0, Fertig = 1, Abgebrochen = 2, NeuerFallUxb = 4 };
    enum PageId { Page1 = 31261, Page2 = 31262, Page3 = 31263 };

    DUWizzardDialog(QWidget* parent, const char* title);
    ~DUWizzardDialog() override;
    // The file of the takeover, as the program selection left it.
    static QString sourceFile();

    void initDialog() override;
    void showButtons() override;
    // The title of a page ("Aktuelle Daten automatisch eintragen?" on page 3).
    QString createTitle(qorOverlayWizzardPage* page) const;

    DUWizzardData* data() const { return m_data; }
    NaviButtonCollection naviButtons() const { return m_naviButtons; }
    void setNaviButtons(const NaviButtonCollection& buttons) { m_naviButtons = buttons; }
    QPushButton* skipButton() const { return m_skipButton; }
    // The takeover run; always true.
    bool uebernahmeStarten();
    // The working copy of the loaded case with the user's choice applied (a new slot).
    ProjektIndex buildUebernahmeFall(bool ownProgress);
    int runs() const { return m_runs; }

public slots:
    // Skips the retrieval set-up and confirms the wizard.
    void ueberspringen();

private:
    DUWizzardData* m_data = nullptr;
    NaviButtonCollection m_naviButtons;
    QPointer<QPushButton> m_skipButton;
    int m_runs = 0;
};

// A page of the full wizard, built from its dialog resource.
class DUWizzardPageBase : public DueResourcePage
{
    Q_OBJECT
public:
    DUWizzardPageBase(DUWizzardDialog* wizzard, const zResId& resId);
    DUWizzardDialog* dialog() const { return static_cast<DUWizzardDialog*>(wizzard()); }

protected:
    // The source case, loaded into the default slot.
    DatenBase* sectionCase() const override;
    DUWizzardData* m_data;
};

class DUWizzardPage01 : public DUWizzardPageBase
{
    Q_OBJECT
public:
    DUWizzardPage01(DUWizzardDialog* wizzard, const zResId& resId);
    int postEditGui(const QString& name) override;
    void initBeforeShow() override;
    void slot_doLink(const QString& link, const QString& arg) override;
    bool eingabeOk() override;

private:
    void updatePage2Skip();
    void updateLastPage();
};

class DUWizzardPage02 : public DUWizzardPageBase
{
    Q_OBJECT
public:
    DUWizzardPage02(DUWizzardDialog* wizzard, const zResId& resId);
    ~DUWizzardPage02() override;
    int postEditGui(const QString& name) override;
    int tryToReadXml() override;
    void slot_doLink(const QString& link, const QString& arg) override;
    bool eingabeOk() override;
    void doBeforeShow() override;
    void doAfterShow() override;
    // Recounts the toggles of the chosen persons.
    void recount();

private:
    QorServices::ScopedUpdateBlocker* m_updateBlocker = nullptr;
};

class DUWizzardPage03 : public DUWizzardPageBase
{
    Q_OBJECT
public:
    DUWizzardPage03(DUWizzardDialog* wizzard, const zResId& resId);
    bool eingabeOk() override;
    void doBeforeShow() override;

public slots:
    void showVideo();
};

// Runs the wizard over the case loaded into the default slot; one of DUWizzardDialog::Result.
int startDUWizzard(QWidget* parent, const QString& path, bool mitAutomatik);
