#pragma once
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "qorplatformapi512/rsunittestbase.h"
#include <QString>
#include <QVariant>
#include "kcore20/text/zdate.h"

class Aa0001_;
class DatenBase;

// Referenced once from main so that the linker keeps the text-macro definitions and their
// static registrations in the program.
void repdefLinkHook();

// The program's macro set "001_DefTellumar".
constexpr const char* TellumarReplaceSetName = "001_DefTellumar";

// One row of the program's macro table.
struct RepDefRow
{
    const char* name;
    RepStrFunc func;
    int subId;
};
const RepDefRow* repDefTable(int& rowCount);

// Fills the set: ReplaceDefBase::add for every row, in table order.
void registerReplaceDefinitions(ReplaceDefBase& def);

// The case an occurrence belongs to: that of its data element, else of its context's base
// element, else the active case.
ProjektIndex projektIndexOfRepNode(RepNode* node);

// Always "5" (numeric): the database slot of the accounts database.
QString getKontDbConnectionId(const QString& name, bool flag, int* resultType);

// The taxpayer element at path below element, or null when missing or of another class.
Aa0001_* typedAa0001Lookup(DatenBase* element, const QString& path, bool readOnly, bool create, bool silent,
                           bool noInit);

// Callbacks.
void RepStrFuncPerson(RepNode* node, const QString& param);
void RepStrFuncDialogTitle(RepNode* node, const QString& param);
void RepStrFuncKont(RepNode* node, const QString& param);
void RepStrFuncSpGetVezave(RepNode* node, const QString& param);
void RepStrFuncSpGetErstattung(RepNode* node, const QString& param);
void RepStrFuncSpGetFBVezave(RepNode* node, const QString& param);
void RepStrFuncSpGetVorauszahlungHint(RepNode* node, const QString& param);
void RepStrFuncSpGetBescheid(RepNode* node, const QString& param);
void RepStrFuncHtmlText(RepNode* node, const QString& param);
void RepStrFuncElster(RepNode* node, const QString& param);
void RepStrFuncFabu(RepNode* node, const QString& param);
void RepStrFuncLhvKuerzel(RepNode* node, const QString& param);
void RepStrFuncMvMandant(RepNode* node, const QString& param);
void RepStrFuncZuzudidozar(RepNode* node, const QString& param);
void RepStrFuncNaviIcon(RepNode* node, const QString& param);
void RepStrFuncUxb(RepNode* node, const QString& param);
void RepStrFuncNotizen(RepNode* node, const QString& param);
void RepStrFuncNews(RepNode* node, const QString& param);

// The value of a QVariant as a zDateTime: the same type copied, else converted (a text in the
// forms zDateTime::fromString reads); a default zDateTime when that fails.
zDateTime zDateTimeFromVariant(const QVariant& value);
int zDateTimeMetaTypeId();

// The macro module's self-test: writes a birth date through the parser and checks "$DBTITEL".
// It works on a case of its own, so the user's open case is never touched.
class ReplaceDefTellumarTest : public rsUnitTestBase, public IUnitTestExtension
{
public:
    ReplaceDefTellumarTest();
    ~ReplaceDefTellumarTest() override;
    void execute(int arg) override;
    void run() override;
};
