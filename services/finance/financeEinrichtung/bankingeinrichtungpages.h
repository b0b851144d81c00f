/*
 * Declares the three pages of the banking setup wizard: login, product setup in the browser, and
 * account selection. startBankingEinrichtung appends them in that order and gives each the same
 * BankingEinrichtungWizard_ record, so what one page stores there can be read by the next. The Id
 * constants let the caller skip the first two pages when accounts are already loaded or only CSV
 * imports are managed. The third page keeps a separate table and model for each of the two cloud
 * sources and for the CSV imports.
 */
#pragma once
#include "kgui20/wizards/qoroverlaywizzardpage.h"
#include "kcore20/bookings/bookingaccounts.h"

class BankingEinrichtungWizard_;
class KontenTableModel;
class KontenauswahlTable;
class rsCloudLoginWidget;
namespace QOR {
class IconButton;
}

// Page 1: the login to the cloud account; finds out whether the banking service is set up.
class BankingEinrichtungPage1 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    // Passed to overjumpPage to leave this page out, so it has to differ from the ids of the other
    // pages.
    enum { Id = 21531 };
    BankingEinrichtungPage1(qorOverlayWizzardBase* wizard, BankingEinrichtungWizard_* data);
    bool eingabeOk() override;
    void doBeforeShow() override;
    void doAfterShow() override;
    rsCloudLoginWidget* loginWidget() const { return m_login; }
    QString title() const { return m_title; }
    QWidget* videoButton() const { return m_video; }

public slots:
    void runCloudLogin();
    void showVideo();

private:
    // Created and released by startBankingEinrichtung, which deletes the wizard first, so the
    // pointer outlives the page.
    BankingEinrichtungWizard_* m_data;
    rsCloudLoginWidget* m_login;
    // Starts as null, so videoButton() returns null until a button is assigned.
    QWidget* m_video = nullptr;
    QString m_title;
};

// Page 2: the banking product is set up in the browser; then its accounts must arrive.
class BankingEinrichtungPage2 : public qorOverlayWizzardPage
{
public:
    enum { Id = 21532 };
    BankingEinrichtungPage2(qorOverlayWizzardBase* wizard, BankingEinrichtungWizard_* data);
    bool eingabeOk() override;
    void doBeforeShow() override;

private:
    BankingEinrichtungWizard_* m_data;
};

// Page 3: the accounts of both sources to use and the CSV imports to remove.
class BankingEinrichtungPage3 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    // No start path overjumps this page; an import start shows it alone.
    enum { Id = 21533 };
    BankingEinrichtungPage3(qorOverlayWizzardBase* wizard, BankingEinrichtungWizard_* data);
    void initBeforeShow() override;
    void doAfterShow() override;
    bool eingabeOk() override;

    KontenauswahlTable* brelquistTable() const { return m_brelquistTable; }
    KontenauswahlTable* cooperationTable() const { return m_cooperationTable; }
    KontenauswahlTable* csvTable() const { return m_csvTable; }
    QString title() const;

public slots:
    void refreshTable();
    void delCSV();

private:
    void fillAccountTables(bool csvOnly);
    void fillAccountTable(KontenauswahlTable* table, KontenTableModel* model, const QOR::BookingAccounts& accounts,
                          const QOR::BookingAccounts& selected, bool csv);
    void setAccountRow(KontenauswahlTable* table, KontenTableModel* model, const QOR::BookingAccount& account,
                       int row, int check, bool csv);
    QStringList checkedIds(KontenauswahlTable* table) const;

    BankingEinrichtungWizard_* m_data;
    KontenTableModel* m_brelquistModel;
    KontenauswahlTable* m_brelquistTable;
    QOR::IconButton* m_refresh;
    KontenTableModel* m_cooperationModel;
    KontenauswahlTable* m_cooperationTable;
    KontenTableModel* m_csvModel;
    KontenauswahlTable* m_csvTable;
    QOR::IconButton* m_delete;
};
