#pragma once
#include "navibuttoncollection.h"
#include "kcore20/casefile/projektindex.h"
#include "kgui20/wizards/qoroverlaywizzarddialog.h"
#include "dueresourcepage.h"
#include <QString>

class TeilDUWizzardData;
class rsDroMainWindow;
namespace QorServices {
class ScopedUpdateBlocker;
}

// The partial data-takeover wizard: chosen sections of another income-tax case file go into
// the user's case; with heirat the two returns of a couple are joined.
class TeilDUWizzardDialog : public qorOverlayWizzardDialog
{
    Q_OBJECT
public:
    enum PageId { Page1 = 31266, Page2 = 31267, Page3 = 31268 };
    // How a source section stands against the user's case.
    enum Klasse { PersoenlicheDaten, Vorhanden, Ehegatte, Frei };

    TeilDUWizzardDialog(QWidget* parent, const char* title);
    void initDialog() override;

    TeilDUWizzardData* data() const { return m_data; }
    NaviButtonCollection quellStatus() const { return m_quellStatus; }
    void setQuellStatus(const NaviButtonCollection& c) { m_quellStatus = c; }
    NaviButtonCollection zielStatus() const { return m_zielStatus; }
    void setZielStatus(const NaviButtonCollection& c) { m_zielStatus = c; }
    bool beideEintragen() const { return m_beideEintragen; }
    void setBeideEintragen(bool on) { m_beideEintragen = on; }
    // The user's case, kept while the source data fill the default slot.
    ProjektIndex backupSlot() const { return m_backup; }
    void setBackupSlot(const ProjektIndex& slot) { m_backup = slot; }

    Klasse klasse(const NaviButtonInfo& source) const;
    // The kind of merge for rs_trennenZusammenfuehren.
    int trennenZusammenfuehrenArt() const;
    // Removes from the source data in the default slot what is not taken over.
    void auswahlAnwenden(ProjektIndex backup);

private:
    TeilDUWizzardData* m_data = nullptr;
    NaviButtonCollection m_quellStatus;
    NaviButtonCollection m_zielStatus;
    bool m_beideEintragen = false;
    ProjektIndex m_backup;
};

class TeilDUWizzardPageBase : public DueResourcePage
{
    Q_OBJECT
public:
    TeilDUWizzardPageBase(TeilDUWizzardDialog* wizzard, const zResId& resId);
    TeilDUWizzardDialog* dialog() const { return static_cast<TeilDUWizzardDialog*>(wizzard()); }
    void doBeforeShow() override;

protected:
    TeilDUWizzardData* m_data;
};

class TeilDUWizzardPage01 : public TeilDUWizzardPageBase
{
    Q_OBJECT
public:
    TeilDUWizzardPage01(TeilDUWizzardDialog* wizzard, const zResId& resId);
    int postEditGui(const QString& name) override;
    void initBeforeShow() override;
    void slot_doLink(const QString& link, const QString& arg) override;
    int progressAllowed() override;
    bool eingabeOk() override;
    void initDateiauswahl();
};

class TeilDUWizzardPage02 : public TeilDUWizzardPageBase
{
    Q_OBJECT
public:
    using TeilDUWizzardPageBase::TeilDUWizzardPageBase;
};

class TeilDUWizzardPage03 : public TeilDUWizzardPageBase
{
    Q_OBJECT
public:
    TeilDUWizzardPage03(TeilDUWizzardDialog* wizzard, const zResId& resId);
    ~TeilDUWizzardPage03() override;
    int postEditGui(const QString& name) override;
    int tryToReadXml() override;
    void slot_doLink(const QString& link, const QString& arg) override;
    void doBeforeShow() override;
    void doAfterShow() override;
    void recount();

private:
    QorServices::ScopedUpdateBlocker* m_updateBlocker = nullptr;
};

// Runs the partial takeover over the user's case; 1 when it finished, 0 otherwise.
int startTeilDUWizzard(QWidget* parent, bool heirat);
