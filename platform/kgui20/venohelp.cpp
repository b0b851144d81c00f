/*
 * Builds help file names with the mode in hexadecimal: id 1605 and mode 26 give
 * "fachhilfe_1a.qhc".
 */
#include "venohelp.h"

namespace QOR {
QString VenoHelp::getHelpFileName(int helpId, unsigned long mode)
{
    const QString kind = helpId == 1605 ? QStringLiteral("fachhilfe") : QStringLiteral("hilfe");
    return QStringLiteral("%1_%2.qhc").arg(kind).arg(mode, 0, 16);
}
} // namespace QOR
