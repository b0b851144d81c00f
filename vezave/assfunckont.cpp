/*
 * Passes formula and macro requests on to the accounts and logbook objects and supplies a
 * substitute result when such an object is absent. Both bridges start with kind 0 and an empty
 * text, which the module's parser may overwrite through its output parameters. getKont wraps the
 * accounts bridge with a local kind, so that its caller may leave out the result type.
 */
#include "assfunckont.h"
#include "kcore20/program/project.h"
#include "kcore20/parser/rsparserfunction.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/casefile/getfabuglobalexternal.h"
#include "kkont20/kontoglobal.h"

QString callKontParser(const QString& arguments, bool fromMacro, int& kind, const ProjektIndex& index)
{
    kind = 0;
    QString result;
    // The mode is tested first, so no accounts object is looked up outside it.
    KontoGlobal* konto = QOR::Project::isModiActive(0x200) ? KontoGlobal::forCase(index) : nullptr;
    if (konto) {
        konto->kontParser(arguments, fromMacro, result, &kind);
        return result;
    }
    kind = 1;
    return rsParserfunction::numericResult_0;
}

QString callFabuParser(const QString& arguments, bool fromMacro, int& kind)
{
    kind = 0;
    QString result;
    if (FabuGlobal* fabu = GetFabuGlobalExternal(0)) {
        fabu->fabuParser(arguments, fromMacro, result, &kind);
        return result;
    }
    if (arguments == QLatin1String("ANZAHL") || arguments == QLatin1String("FAHRER")
        || arguments == QLatin1String("FAHRTEN")) {
        kind = 1;
        return rsParserfunction::numericResult_0;
    }
    return result;
}

QString getKont(const QString& name, bool flag, int* resultType, const ProjektIndex& index)
{
    int kind = 0;
    const QString result = callKontParser(name, flag, kind, index);
    if (resultType)
        *resultType = kind;
    return result;
}
