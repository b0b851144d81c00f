#pragma once
#include "kgui20/wizards/rswizzarddialog.h"
#include "kcore20/data/datenbase.h"
#include "kgui20/wizards/fabuxmlimport.h"
#include "kgui20/wizards/myrosterassi.h"

// The logbook takeover wizard with its data element; the mobile import and the roster import
// have headers of their own. They live beside the wizard frame: their modules sit below it.

// Takeover from an earlier logbook file ("FabuDueassiDialog_": mode and source file).
class FabuDueassiDialog_ : public DatenBase
{
public:
    FabuDueassiDialog_() : DatenBase(QStringLiteral("FabuDueassiDialog_")) {}
    void initVars() override;
    int getModus() const { return getValue(QStringLiteral("fdue_Modus")).toInt(); }
    void setModus(int mode) { setValue(QStringLiteral("fdue_Modus"), DatenTyp(mode)); }
    QString getDateiname() const { return getValue(QStringLiteral("fdue_Dateiname")).getText(); }
    void setDateiname(const QString& path) { setValue(QStringLiteral("fdue_Dateiname"), DatenTyp(path)); }
    // Carries the takeover out; the source file of the last call.
    bool uebernahme(bool flag);
    static int uebernahmeCount();
    static QString lastSource();
};

class FabuDueassiDialog : public rsWizzardDialog
{
    Q_OBJECT
public:
    FabuDueassiDialog(QWidget* parent, const QString& title) : rsWizzardDialog(parent, title) {}
};

#define TELLUMAR_WIZZARD_PAGE(Name)                                                                                    \
    class Name : public rsWizzardPage                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        using rsWizzardPage::rsWizzardPage;                                                                            \
    };
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage00)
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage01)
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage02)
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage03)
#undef TELLUMAR_WIZZARD_PAGE
