#pragma once
#include "kgui20/wizards/wizard.h"
#include "qorservices512/besitzer.h"

namespace QOR {

// The framework's filing wizards: ELSTER filing, the ELSTER batch and the dispatch service.
// Their steps are not part of this build: a wizard that is shown says so and ends cancelled.
class FilingWizardBase : public Wizard
{
    Q_OBJECT
public:
    FilingWizardBase(const QString& title, const QString& text, QorServices::BesitzerType owner, QWidget* parent);
    QString text() const { return m_text; }
    QorServices::BesitzerType owner() const { return m_owner; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_text;
    QorServices::BesitzerType m_owner;
    bool m_told = false;
};

class ElsterabgabeWizard : public FilingWizardBase
{
    Q_OBJECT
public:
    ElsterabgabeWizard(const QString& text, QorServices::BesitzerType owner, QWidget* parent)
        : FilingWizardBase(QStringLiteral("Steuererklärung mit ELSTER versenden"), text, owner, parent) {}
};

class ElsterstapelWizard : public FilingWizardBase
{
    Q_OBJECT
public:
    ElsterstapelWizard(const QString& text, QorServices::BesitzerType owner, QWidget* parent)
        : FilingWizardBase(QStringLiteral("Daten auf den ELSTER-Stapel legen"), text, owner, parent) {}

signals:
    // The data went onto the batch.
    void wizardClosingSuccessfully();
};

class KXAWizard : public FilingWizardBase
{
    Q_OBJECT
public:
    KXAWizard(const QString& text, QorServices::BesitzerType owner, QWidget* parent)
        : FilingWizardBase(QStringLiteral("$TR(ORVIKVERSAND)"), text, owner, parent) {}
};

} // namespace QOR
