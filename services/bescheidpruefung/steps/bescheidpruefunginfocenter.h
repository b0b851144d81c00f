#pragma once
#include <QWidget>

class QScrollArea;

namespace QOR {

class BescheidpruefungInfocenterInfoWidget;
class BescheidpruefungWizardData;

// The side panel of the check steps: the step's information block and, below it, the objection
// deadline of the loaded notice, which the user can dismiss for the case.
class BescheidpruefungInfocenter : public QWidget
{
    Q_OBJECT
public:
    BescheidpruefungInfocenter(BescheidpruefungWizardData* data, QWidget* parent = nullptr);
    void setInfo(const QString& title, const QString& text);
    void setFristInfo(const QString& title, const QString& text);
    void updateEinspruchsfrist();
    void updateStyle();

    BescheidpruefungInfocenterInfoWidget* infoWidget() const { return m_infoWidget; }
    BescheidpruefungInfocenterInfoWidget* fristWidget() const { return m_fristWidget; }
    // Only in the second edition line.
    BescheidpruefungInfocenterInfoWidget* linkWidget() const { return m_linkWidget; }

protected:
    bool event(QEvent* e) override;

private slots:
    void setEinspruchEingelegt();

private:
    BescheidpruefungWizardData* m_data;
    QWidget* m_content = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    BescheidpruefungInfocenterInfoWidget* m_infoWidget = nullptr;
    BescheidpruefungInfocenterInfoWidget* m_fristWidget = nullptr;
    BescheidpruefungInfocenterInfoWidget* m_linkWidget = nullptr;
};

} // namespace QOR
