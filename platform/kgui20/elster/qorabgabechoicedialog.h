#pragma once
#include "kgui20/elster/abgabechoicecore.h"
#include "kgui20/wizards/wizard.h"
#include <QDialog>
#include <QList>

namespace QOR {
// The choice of how the return is filed: one button per offered method (those not allowed for
// the owner are shown disabled); shows its own help page.
class AbgabeChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    AbgabeChoiceDialog(const QString& title, const QList<AbgabeChoiceCore::AbgabeValueType>& available,
                       const QList<AbgabeChoiceCore::AbgabeValueType>& allowed, AbgabeChoiceCore::AbgabeValueType actual,
                       bool taxAdviser, int reserved, QWidget* parent);
    void showHelp() { ++m_helpShown; }
    int helpShown() const { return m_helpShown; }
    // Runs the dialog through the interaction seam.
    int exec() override;
    // Chooses a method and closes the dialog (the buttons call it; tests too).
    void choose(AbgabeChoiceCore::AbgabeValueType value);
    AbgabeChoiceCore::AbgabeValueType getAbgabeChosen() const { return m_chosen; }
    QList<AbgabeChoiceCore::AbgabeValueType> offered() const { return m_available; }
    QList<AbgabeChoiceCore::AbgabeValueType> allowed() const { return m_allowed; }

private:
    int m_helpShown = 0;
    QList<AbgabeChoiceCore::AbgabeValueType> m_available;
    QList<AbgabeChoiceCore::AbgabeValueType> m_allowed;
    AbgabeChoiceCore::AbgabeValueType m_chosen = AbgabeChoiceCore::Keine;
};

} // namespace QOR
