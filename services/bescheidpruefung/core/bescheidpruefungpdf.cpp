#include "bescheidpruefungpdf.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>

namespace QOR {
namespace BescheidpruefungPdf {

bool copyReplacing(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return false;
    const QFileInfo info(target);
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    if (!QFile::copy(source, temp) || QFileInfo(temp).size() != QFileInfo(source).size()) {
        QFile::remove(temp);
        return false;
    }
    // rename() replaces the target in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace BescheidpruefungPdf
} // namespace QOR
