#pragma once
#include "QorSdkGui/dialog.h"

namespace QOR {

class OverviewButton;

// Asked when the comparison is left forward with relevant deviations still unchecked: keep
// checking (rejected) or go on anyway (accepted).
class BescheidpruefungPruefMessage : public Dialog
{
    Q_OBJECT
public:
    explicit BescheidpruefungPruefMessage(QWidget* parent = nullptr);
    ~BescheidpruefungPruefMessage() override;
    // QDialog::Accepted: go on anyway; QDialog::Rejected: keep checking.
    int exec() override;
    // The legend of the two markings, macros expanded.
    static QString legendText();
    OverviewButton* weiterPruefenButton() const { return m_stay; }
    OverviewButton* trotzdemButton() const { return m_go; }

private:
    OverviewButton* m_stay = nullptr;
    OverviewButton* m_go = nullptr;
};

} // namespace QOR
