#pragma once
#include "kgui20/wizards/qoroverlaywizzardpage.h"
#include "kgui20/widgets/rsiconbutton.h"
#include "kgui20/dataview/zwindialog.h"
#include "QorSdkGui/dialog.h"
#include "kontoeinrichtungdialog_.h"
#include <QList>
#include <QPointer>

class KontoEinrichtungDialog;
class KontoName01_;
class rsCloudLoginWidget;
class rsTableModel;
class rsTableView;

// Login to the cloud account, then to its banking service.
class KontoEinrichtungPage1 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 21571 };
    KontoEinrichtungPage1(KontoEinrichtungDialog* wizard, const zResId& resId, KontoEinrichtungDialog_* data);
    bool eingabeOk() override;
    void doBeforeShow() override;
    rsCloudLoginWidget* loginWidget() const { return m_login; }
    QString title() const { return m_title; }

public slots:
    void runCloudLogin();
    void showVideo();

private:
    KontoEinrichtungDialog* m_wizard;
    KontoEinrichtungDialog_* m_data;
    rsCloudLoginWidget* m_login;
    QString m_title;
};

// The bank by its bank code, with a completion list from the service's bank directory.
class KontoEinrichtungPage2 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 21572 };
    KontoEinrichtungPage2(KontoEinrichtungDialog* wizard, const zResId& resId, KontoEinrichtungDialog_* data);
    int progressAllowed() override;
    bool eingabeOk() override;
    void doBeforeShow() override;
    void doAfterShow() override;
    int doDialogPlausi(int kind, bool show) override;
    void updateNecessary() override;
    QString title() const { return m_title; }

public slots:
    void blzChanged(const QString& text);
    void completionActivated(const QString& text, const QString& entry);
    void changeConnections();

private:
    KontoEinrichtungDialog* m_wizard;
    KontoEinrichtungDialog_* m_data;
    QString m_title;
    class QLabel* m_plausi;
};

// One step of the bank's online-banking procedure; the dialog is composed from the step.
class KontoEinrichtungPage3 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 30001 };
    KontoEinrichtungPage3(KontoEinrichtungDialog* wizard, const zResId& resId, KontoEinrichtungDialog_* data);
    ~KontoEinrichtungPage3() override;
    int tryToReadXml() override;
    void slot_doLink(const QString& link, const QString& arg) override;
    bool eingabeOk() override;
    void doBeforeShow() override;
    // Going back to this step: its fields, buttons and transaction again, no button pressed.
    void restoreStep();
    bool hasPin() const { return m_hasPin; }
    QString title() const { return m_title; }

signals:
    void sendWeiter();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void wipeEdits();
    KontoEinrichtungDialog* m_wizard;
    KontoEinrichtungDialog_* m_data;
    QString m_title;
    bool m_hasPin = false;
    bool m_hasSnapshot = false;
    QList<SetupField> m_fields;
    QList<SetupButton> m_buttons;
    QString m_transactionId;
};

// The accounts of a newly connected bank contact to take over.
class KontoEinrichtungPage4 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 21573 };
    KontoEinrichtungPage4(KontoEinrichtungDialog* wizard, const zResId& resId, KontoEinrichtungDialog_* data);
    int progressAllowed() override;
    bool eingabeOk() override;
    void doAfterShow() override;
    rsTableView* table() const { return m_table; }
    QString title() const { return m_title; }

private:
    KontoEinrichtungDialog* m_wizard;
    KontoEinrichtungDialog_* m_data;
    QString m_title;
    rsTableModel* m_model;
    rsTableView* m_table;
    bool m_filling = false;
};

// The accounts the banking app keeps: which the return uses, automatic retrieval, removal.
class KontoEinrichtungPage5 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 21574 };
    KontoEinrichtungPage5(KontoEinrichtungDialog* wizard, const zResId& resId, KontoEinrichtungDialog_* data);
    void slot_doLink(const QString& link, const QString& arg) override;
    bool eingabeOk() override;
    void doBeforeShow() override;
    void doAfterShow() override;
    void setControlsToDefault() override;
    void reopenRowEditors();
    rsTableView* table() const { return m_table; }
    QString title() const;
    // The settings button of a table row (null for bank rows).
    rsIconButton* rowButton(int row) const;

private:
    void fillTable();
    // The booking-account record of an account row; -1 for a bank row or a row outside.
    int recordOfRow(const QString& link, const QString& prefix) const;
    bool reloadAccounts(const QString& source);
    KontoEinrichtungDialog* m_wizard;
    KontoEinrichtungDialog_* m_data;
    rsTableModel* m_model;
    rsTableView* m_table;
    bool m_filling = false;
};

// The settings button with its menu in the account rows.
class IconButtonDelegate : public rsTableItemDelegate
{
    Q_OBJECT
public:
    explicit IconButtonDelegate(QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void clicked(const QString& link, const QString& second);
};

// The form of the account-name dialog.
class KontoName01 : public zWinDialog
{
    Q_OBJECT
public:
    KontoName01(QWidget* parent, const zResId& resId);
    void initDialog() override;
    void deletedEditDatenPtr();
    KontoName01_* data() const { return m_data; }

private:
    KontoName01_* m_data = nullptr;
};

// "Kontonamen bearbeiten": the account's number, bank and name.
class KontoNameDialog : public QOR::Dialog
{
    Q_OBJECT
public:
    KontoNameDialog(const BankingBookingAccount& account, QWidget* parent);
    ~KontoNameDialog() override;
    KontoName01* form() const { return m_form; }

private:
    KontoName01* m_form;
};
