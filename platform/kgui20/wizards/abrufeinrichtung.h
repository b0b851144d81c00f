#pragma once
#include <QDialog>

class QComboBox;

// The set-up of the data retrieval of the pre-filled tax data.

// Chooses how the retrieval is managed: 1 the retrieval service of the cloud account, 0 the manual
// retrieval through ELSTER; asked through the interaction seam.
class AbrufVerwaltungDialog
{
public:
    explicit AbrufVerwaltungDialog(QWidget* parent) : m_parent(parent) {}
    int exec();
    // 1 service, 0 ELSTER, -1 none chosen.
    int getTarget() const { return m_target; }

private:
    QWidget* m_parent;
    int m_target = -1;
};

// The manual retrieval through ELSTER: the ELSTER certificate to fetch with (one can be added
// here). Accepted, the option "ElsterAbrufStart" of "Printer" becomes 1 and
// "ElsterAbrufZertifikat" the certificate's index.
class VastEinrichtung : public QDialog
{
public:
    // closedAssistant: a running receipt-retrieval assistant was closed for this.
    VastEinrichtung(QWidget* parent, bool closedAssistant);
    int exec() override;

private:
    void fill();
    QComboBox* m_certificates = nullptr;
};

// The retrieval service of the cloud account: the persons of the case to request the retrieval
// for. Accepted, the request is stored with the account (AbrufEinrichtungWizard_) and the option
// "AstAktiv" of "Private" is set.
class qorAstEinrichtungDialog : public QDialog
{
public:
    qorAstEinrichtungDialog(QWidget* parent, bool closedAssistant);
    int exec() override;
};
