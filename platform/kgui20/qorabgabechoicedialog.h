#pragma once
#include "kgui20/wizard.h"
#include <QDialog>

namespace QOR {
// The choice of how the return is filed; shows its own help page.
class AbgabeChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    void showHelp() { ++m_helpShown; }
    int helpShown() const { return m_helpShown; }

private:
    int m_helpShown = 0;
};

} // namespace QOR
