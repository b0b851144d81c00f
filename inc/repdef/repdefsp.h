#pragma once
#include "kcore20/projektindex.h"
#include "kcore20/replacedefbase.h"
#include "qorplatformapi512/rsunittestbase.h"
#include <QString>

class Aa0001_;
class DatenBase;

// Referenced once from main so that the linker keeps the text-macro definitions and their
// static registrations in the program.
void repdefLinkHook();

// The program's macro set "001_DefTellumar".
constexpr const char* TellumarReplaceSetName = "001_DefTellumar";

// One row of the program's macro table. Rows whose callback is not built yet carry none and
// are not registered, so their names stay in texts as unknown macros do.
struct RepDefRow
{
    const char* name;
    RepStrFunc func;
    int subId;
};
const RepDefRow* repDefTable(int& rowCount);

// Fills the set: ReplaceDefBase::add for every row that has a callback, in table order.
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
