#pragma once
#include "kgui20/wizards/rswizzarddialog.h"
#include "kcore20/data/datenbase.h"
#include "kgui20/wizards/myrosterassi.h"

// The wizards of the logbook module, with their data elements (the roster import has its own
// header). They live beside the wizard frame: the modules they stand for sit below it.

// Import from a mobile logbook ("FabuXmlImportAssi_").
class FabuXmlImportAssi_ : public DatenBase
{
public:
    FabuXmlImportAssi_() : DatenBase(QStringLiteral("FabuXmlImportAssi_")) {}
    // Imports what the wizard chose; message receives the text for the user.
    bool import(QString& message);
    static int importCount();
};

class FabuXmlImportAssi : public rsWizzardDialog
{
    Q_OBJECT
public:
    FabuXmlImportAssi(QWidget* parent, const QString& title) : rsWizzardDialog(parent, title) {}
};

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
TELLUMAR_WIZZARD_PAGE(FabuXmlImportEinleitungPage)
TELLUMAR_WIZZARD_PAGE(FabuXmlImportDateiwahlPage)
TELLUMAR_WIZZARD_PAGE(FabuXmlImportFahrzeugePage)
TELLUMAR_WIZZARD_PAGE(FabuXmlImportFahrerPage)
TELLUMAR_WIZZARD_PAGE(FabuXmlImportKonfliktePage)
TELLUMAR_WIZZARD_PAGE(FabuXmlImportBelegePage)
TELLUMAR_WIZZARD_PAGE(FabuXmlImportZusammenfassungPage)
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage00)
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage01)
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage02)
TELLUMAR_WIZZARD_PAGE(FabuDueassiPage03)
#undef TELLUMAR_WIZZARD_PAGE
