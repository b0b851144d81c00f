#pragma once
#include "kcore20/text/sarray.h"
#include "kcore20/data/vezavedatenbase.h"
#include "kcore20/text/zdate.h"
#include <QString>

// The data element of the partial takeover wizard: its dialog variables bound to members and
// the information about the chosen source file.
class TeilDUWizzardData : public VezaveDatenBase
{
public:
    static const char* const ClassName;   // "TeilDUWizzardData"
    static constexpr int ResourceId = 31265;
    static constexpr int VariableCount = 437;

    TeilDUWizzardData();
    ~TeilDUWizzardData() override;
    static DatenBase* factory(DatenBase* parent, DatenBase** slot, int variante, int owner, bool connect);

    void initVars() override { declareVariables(); }
    int declareVariables();
    void Clear(int n);
    int Rechnung() override;
    int beforePostEditDB(const QString& name) override;
    int postEditDB(const QString& name, int index) override;
    void copyFrom(const TeilDUWizzardData& source);
    bool answersYes(int) const { return true; }

    // Everything page 1 shows about the file in due_fallpath.
    void buildTeilDUDateiInfoHtml();
    // 1 taxpayer, 2 spouse.
    static QString getTeilDUPersonenIcon(int person);

    sarray<bool, 300> due_Navibutton;
    sarray<bool, 30> due_ThemenfilterDeletedButton;
    sarray<bool, 30> due_ThemenfilterDeletedHide;
    sarray<bool, 30> due_ThemenfilterButton;
    sarray<bool, 30> due_ThemenfilterHide;
    bool due_Heirat = false;
    zDate due_Hochzeitsdatum;
    int due_Dateiauswahl = 0;
    QString due_AlterModiTitle;
    bool due_Passwortschutz = false;
    QString due_fallpath;
    QString due_fallname;
    bool due_dateiIstOK = false;
    QString due_DateiInfo;
    QString due_NameMann;
    QString due_NameFrau;
    int due_Umfang = 0;
    QString due_iconStpfl;
    QString due_iconFrau;
    int due_NoOfToogles = 0;
    int due_NoOfChoosedToogles = 0;
    QString due_AnzahlText;
};
