#include "assfunckont.h"
#include "kcore20/project.h"
#include "kcore20/rsparserfunction.h"
#include "kkont20/kontoglobal.h"

QString getKont(const QString& name, bool flag, int* resultType, const ProjektIndex& index)
{
    int type = 0;
    QString result;
    if (!QOR::Project::isModiActive(0x200)) {
        type = 1;
        result = rsParserfunction::numericResult_0;
    } else if (KontoGlobal* konto = KontoGlobal::forCase(index)) {
        konto->kontParser(name, flag, result, &type);
    }
    if (resultType)
        *resultType = type;
    return result;
}
