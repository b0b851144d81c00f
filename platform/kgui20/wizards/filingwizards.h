#pragma once
#include "kgui20/wizards/wizard.h"
#include "qorservices512/besitzer.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include <QStringList>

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

// The ELSTER filing of the annual return: checks, preview of the data set, the way of
// authentication, the transmission to the tax office and the send report. A transmission is
// recorded in the case as a filing (ticket, tax number, send report and print in the case's
// document store).
class ElsterabgabeWizard : public Wizard
{
    Q_OBJECT
public:
    ElsterabgabeWizard(const QString& text, QorServices::BesitzerType owner, QWidget* parent);
    ~ElsterabgabeWizard() override;
    QString text() const { return m_text; }
    QorServices::BesitzerType owner() const { return m_owner; }
    ElsterAPI::Erklaerungsdatensatz& datensatz() { return m_datensatz; }
    bool isZusammen() const { return m_zusammen; }
    // What the checks found; empty when the return may be sent.
    QStringList pruefen() const;
    // The chosen certificate (registry index from 1), 0 for no authentication.
    int zertifikat() const { return m_zertifikat; }
    void setZertifikat(int index) { m_zertifikat = index; }
    // Sends and records the filing; false (with a message) when it was not sent.
    bool senden();
    const qorElsterTaxGui::Uebermittlung& uebermittlung() const { return m_uebermittlung; }

    // Step keys.
    static QString keyPruefung() { return QStringLiteral("ElsterabgabePruefung"); }
    static QString keyVorschau() { return QStringLiteral("ElsterabgabeVorschau"); }
    static QString keyAuthentifizierung() { return QStringLiteral("ElsterabgabeAuthentifizierung"); }
    static QString keyVersand() { return QStringLiteral("ElsterabgabeVersand"); }
    static QString keySendebericht() { return QStringLiteral("ElsterabgabeSendebericht"); }

private:
    QString m_text;
    QorServices::BesitzerType m_owner;
    ElsterAPI::Erklaerungsdatensatz m_datensatz;
    bool m_zusammen = false;
    int m_zertifikat = 0;
    qorElsterTaxGui::Uebermittlung m_uebermittlung;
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
