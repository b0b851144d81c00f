#pragma once
#include "kgui20/wizards/qoroverlaywizzarddialog.h"

class KontoEinrichtungDialog_;
class QCloseEvent;

// The bank-access wizard: login, bank choice, one page per step of the bank's own procedure,
// account choice; or, when the banking app already keeps accounts, their management.
class KontoEinrichtungDialog : public qorOverlayWizzardDialog
{
    Q_OBJECT
public:
    explicit KontoEinrichtungDialog(QWidget* parent);
    void setData(KontoEinrichtungDialog_* data) { m_data = data; }
    KontoEinrichtungDialog_* data() const { return m_data; }

    // Chooses and appends the next page from the data the last answer left.
    void appendNextPage();
    // A new banking login (with logoutFirst the old one ends first); true when it succeeded.
    bool renewBankingLogin(bool logoutFirst);
    // After a renewed login the bank's procedure starts again from the bank code.
    bool restartSetup();
    // Ends the banking login when there is one (errors keep the credentials).
    void endBankingLogin();

    int handleButtonAction(int buttonId) override;
    void showButtons() override;

public slots:
    void weiter();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    KontoEinrichtungDialog_* m_data = nullptr;
};

// Runs the bank-access wizard over parent.
void startKontoEinrichtung(QWidget* parent);
