#pragma once
#include "kcore20/text/sarray.h"
#include "kcore20/data/vezavedatenbase.h"
#include "kcore20/text/zdate.h"
#include <QString>

// The table row of the source-case summaries of both takeover wizards. label is program HTML;
// value is case or file data: escaped and kept from macro expansion.
QString buildInfoTableRow(const QString& label, const QString& value);

// The data element of the full takeover wizard: every dialog variable ("due_") bound to a
// member, the evaluation of the source case and the texts of its pages.
class DUWizzardData : public VezaveDatenBase
{
public:
    static const char* const ClassName;   // "DUWizzardData"
    static constexpr int ResourceId = 31260;
    static constexpr int VariableCount = 449;

    DUWizzardData();
    ~DUWizzardData() override;

    // The registry's factory: null without a slot; otherwise a new element put into *slot.
    static DatenBase* factory(DatenBase* parent, DatenBase** slot, int variante, int owner, bool connect);

    void initVars() override { declareVariables(); }
    // Declares the variables once; answers their number.
    int declareVariables();
    void Clear(int n);
    int Rechnung() override;
    int beforePostEditDB(const QString& name) override;
    int postEditDB(const QString& name, int index) override;
    void copyFrom(const DUWizzardData& source);
    bool answersYes(int) const { return true; }

    // Page 1: what the source case is (texts, names, icons, set-up offers).
    void buildQuellfallInfoHtml();
    // The persons for whom the retrieval service would be set up.
    void updateEinrichtenNamen();
    // Whose data may be taken over when the marriage ended in the takeover year.
    void evaluateFamilienstand();
    // 1 taxpayer, 2 spouse, 3 couple.
    static QString getPersonenIcon(int person);

    // The variables, in declaration order.
    sarray<bool, 300> due_Navibutton;
    sarray<bool, 30> due_ThemenfilterDeletedButton;
    sarray<bool, 30> due_ThemenfilterDeletedHide;
    sarray<bool, 30> due_ThemenfilterButton;
    sarray<bool, 30> due_ThemenfilterHide;
    int due_Umfang = 0;
    QString due_AlterModiTitle;
    QString due_ZielModiTitle;
    bool due_Passwortschutz = false;
    QString due_fallpath;
    QString due_DateiInfo;
    QString due_NameMann;
    QString due_NameFrau;
    bool due_mitAutomatik = false;
    int due_hasBanking = 0;
    int due_hasBox = 0;
    bool due_Banking = false;
    bool due_Box = false;
    bool due_AbrufEinrichten = false;
    QString due_iconStpfl;
    QString due_iconFrau;
    bool due_UebernehmeStpfl = false;
    bool due_UebernehmeFrau = false;
    bool due_HideUebernehmeStpfl = false;
    bool due_HideUebernehmeFrau = false;
    bool due_Geschieden = false;
    bool due_Verstorben = false;
    zDate due_Sterbedatum;
    int due_NaviButtonFuerKinder = 0;
    int due_NoOfToogles = 0;
    int due_NoOfChoosedToogles = 0;
    QString due_AnzahlText;
    QString due_EinrichtenNamen;
    bool due_overjumpEinrichten = false;
};

// Declares the variables of the theme-filter arrays and the tick flags bound to the element's
// arrays (shared by both wizards' elements).
namespace DueVariables {
template <typename Element>
void declareArrays(Element* e)
{
    for (int i = 0; i < 300; ++i) {
        e->vars().append(Variable(QStringLiteral("due_Navibutton[%1]").arg(i), &e->due_Navibutton[i]));
        if (i < 30) {
            e->vars().append(Variable(QStringLiteral("due_ThemenfilterDeletedButton[%1]").arg(i),
                                      &e->due_ThemenfilterDeletedButton[i]));
            e->vars().append(Variable(QStringLiteral("due_ThemenfilterDeletedHide[%1]").arg(i),
                                      &e->due_ThemenfilterDeletedHide[i]));
            e->vars().append(Variable(QStringLiteral("due_ThemenfilterButton[%1]").arg(i), &e->due_ThemenfilterButton[i]));
            e->vars().append(Variable(QStringLiteral("due_ThemenfilterHide[%1]").arg(i), &e->due_ThemenfilterHide[i]));
        }
    }
}

// The registry's factory of both elements: null without a slot; otherwise a new element with
// its variables, put into *slot.
template <typename Element>
DatenBase* makeElement(DatenBase** slot, int variante, bool connect)
{
    if (!slot)
        return nullptr;
    auto* e = new Element;
    e->declareVariables();
    if (connect)
        e->SetVariante(variante);
    *slot = e;
    return e;
}
} // namespace DueVariables
