#pragma once
#include "kgui20/wizards/wizard.h"

class QBoxLayout;
class QGridLayout;
class QRadioButton;
class QVBoxLayout;

namespace QOR {

class BescheidpruefungInfocenter;
class BescheidpruefungWizardData;
class GroupBox;
class InfoBox;
class RadioToggle;
class WizardStepSplitter;

// The check's last step: what the office accepted, the corrections made in the return, the
// deviations marked for objection with the suspension question, and how the objection goes out.
class BescheidpruefungStepErgebnispruefung : public WizardDialogInterface
{
    Q_OBJECT
public:
    // The choice of the placeholder question.
    enum Choices { EinspruchBearbeiten = 0, EinspruchErzeugen = 1 };

    BescheidpruefungStepErgebnispruefung(QWidget* parent, Wizard* wizard, const QString& name);
    ~BescheidpruefungStepErgebnispruefung() override;
    void build() override;
    bool checkInput(WizardStepDirections direction) override;
    void prepareSideWidget() override;
    static void getAdVInfo(QString& title, QString& text);

    BescheidpruefungInfocenter* infocenter() const { return m_infocenter; }
    InfoBox* summaryBox() const { return m_summary; }
    GroupBox* einspruchGroup() const { return m_einspruchGroup; }
    QWidget* einspruchPunkte() const { return m_einspruchPunkte; }
    RadioToggle* advToggle() const { return m_adv; }
    GroupBox* versandartGroup() const { return m_versandartGroup; }
    QRadioButton* versanddienstButton() const { return m_versanddienst; }
    QRadioButton* elsterButton() const { return m_elster; }
    QRadioButton* emailButton() const { return m_email; }
    QRadioButton* postButton() const { return m_post; }
    QWidget* korrekturenPanel() const { return m_korrekturen; }
    QWidget* korrekturenRows() const { return m_korrekturenRows; }
    // One row of the corrections table; the values are shown literally.
    static QString korrekturRowText(const QString& title, const QString& finanzamt, const QString& beiAbgabe, const QString& jetzt);

signals:
    void showEinspruch();

public slots:
    void afterShow() override {}
    void advToggled(bool on);
    void versandartToggled(bool unused);

protected:
    bool event(QEvent* e) override;

private:
    BescheidpruefungWizardData* data() const;
    void createLayout();
    void createEinspruchGroup(QWidget* parent, QBoxLayout* layout);
    void createVersandartGroup(QWidget* parent, QBoxLayout* layout);
    void createKorrekturenGroup(QWidget* parent, QBoxLayout* layout);
    void updateErgebnis();
    void updateEinspruchPunkte();
    void updateKorrekturen();
    void loadStyleSheet();

    WizardStepSplitter* m_splitter = nullptr;
    BescheidpruefungInfocenter* m_infocenter = nullptr;
    InfoBox* m_summary = nullptr;
    GroupBox* m_einspruchGroup = nullptr;
    QWidget* m_einspruchPunkte = nullptr;
    RadioToggle* m_adv = nullptr;
    GroupBox* m_versandartGroup = nullptr;
    QRadioButton* m_versanddienst = nullptr;
    QRadioButton* m_elster = nullptr;
    QRadioButton* m_email = nullptr;
    QRadioButton* m_post = nullptr;
    QWidget* m_korrekturen = nullptr;
    QVBoxLayout* m_korrekturenRowsLayout = nullptr;
    QWidget* m_korrekturenRows = nullptr;
};

} // namespace QOR
