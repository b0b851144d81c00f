#include "palu.h"
#include "kcore20/options/venoini.h"
#include <QFileInfo>

namespace QorImport {

bool Palu::isELsterFormularInstalled()
{
    const QString program = VenoIni::getInstance()->readString(QStringLiteral("ElsterFormular"), QStringLiteral("Programm"));
    return !program.isEmpty() && QFileInfo(program).isFile();
}

} // namespace QorImport
