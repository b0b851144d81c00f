#pragma once
#include "kgui20/wizard.h"

class QLabel;
class QVBoxLayout;
class QWidget;

namespace QOR {

class BescheidpruefungWizardData;

// Views shared by the first pages and the comparison.
namespace BescheidpruefungViews {
// The office's result against the program's (the amounts and the difference).
QWidget* buildErgebnisVergleich(QWidget* parent, BescheidpruefungWizardData* data);
// The objection deadline; null when the notice gives no valid deadline.
QLabel* buildEinspruchsfristText(QWidget* parent, BescheidpruefungWizardData* data);
// The deadline sentence alone; empty without a valid deadline.
QString einspruchsfristText(BescheidpruefungWizardData* data);
} // namespace BescheidpruefungViews

// Common frame of the check's pages: the data object and a content column rebuilt on each visit.
class BescheidpruefungStep : public WizardDialogInterface
{
    Q_OBJECT
public:
    BescheidpruefungStep(QWidget* parent, Wizard* wizard, const QString& name);
    BescheidpruefungWizardData* data() const;
    void build() override;
    void cleanup() override;

protected:
    virtual void fill(QVBoxLayout* content, BescheidpruefungWizardData* data) = 0;
    // Restores the captions saved when the step became current.
    void restoreNavigationTexts();

private:
    QWidget* m_content = nullptr;
    WizardNavigationButtonTexts m_saved;
};

// Notice overview (the notice came without its PDF).
class BescheidpruefungStepBescheiddownload : public BescheidpruefungStep
{
    Q_OBJECT
public:
    using BescheidpruefungStep::BescheidpruefungStep;
    bool checkInput(WizardStepDirections direction) override;

protected:
    void fill(QVBoxLayout* content, BescheidpruefungWizardData* data) override;
};

// Notice preview (the notice came with its PDF).
class BescheidpruefungStepVezavebescheidVorschau : public BescheidpruefungStep
{
    Q_OBJECT
public:
    using BescheidpruefungStep::BescheidpruefungStep;

protected:
    void fill(QVBoxLayout* content, BescheidpruefungWizardData* data) override;
};

// Comparison: every line of the notice with both values and its marks.
class BescheidpruefungStepBescheidpruefung : public BescheidpruefungStep
{
    Q_OBJECT
public:
    using BescheidpruefungStep::BescheidpruefungStep;
    // The forward caption depends on the marks; it changes while the step is current only.
    void updateNavigationButtons();

signals:
    void showEinspruch();

public slots:
    void updateAfterEinspruecheChanged();

protected:
    void fill(QVBoxLayout* content, BescheidpruefungWizardData* data) override;
};

// Result check.
class BescheidpruefungStepErgebnispruefung : public BescheidpruefungStep
{
    Q_OBJECT
public:
    using BescheidpruefungStep::BescheidpruefungStep;

signals:
    void showEinspruch();

protected:
    void fill(QVBoxLayout* content, BescheidpruefungWizardData* data) override;
};

// Objection and dispatch.
class BescheidpruefungStepEinspruch : public BescheidpruefungStep
{
    Q_OBJECT
public:
    using BescheidpruefungStep::BescheidpruefungStep;

protected:
    void fill(QVBoxLayout* content, BescheidpruefungWizardData* data) override;
};

} // namespace QOR
