#pragma once
#include "kgui20/dataview/zwindialog.h"

// A print dialog of the dialog framework; its flag word chooses the print options shown.
class PrtBase : public zWinDialog
{
    Q_OBJECT
public:
    using zWinDialog::zWinDialog;
    void SetPrtDlgFlags(unsigned long flags) { m_prtFlags = flags; }
    unsigned long prtDlgFlags() const { return m_prtFlags; }
    // Applies the flags set before to the controls.
    void applyPrtDlgFlags() { m_appliedFlags = m_prtFlags; }
    unsigned long appliedPrtDlgFlags() const { return m_appliedFlags; }

private:
    unsigned long m_prtFlags = 0;
    unsigned long m_appliedFlags = 0;
};
