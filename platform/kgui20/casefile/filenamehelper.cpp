#include "kgui20/casefile/filenamehelper.h"
#include "kcore20/globalinst.h"
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace {
QString personName(const QString& first, const QString& last, FileNameHelper::DefaultProjectNameType type,
                   FileNameHelper::DefaultProjectNameOrder order)
{
    if (type == FileNameHelper::LastNames || first.isEmpty())
        return last.trimmed();
    if (last.isEmpty())
        return first.trimmed();
    return order == FileNameHelper::FirstNameFirst ? first.trimmed() + QLatin1Char(' ') + last.trimmed()
                                                   : last.trimmed() + QStringLiteral(", ") + first.trimmed();
}
} // namespace

QString FileNameHelper::getDefaultProjectName(const QString& first, const QString& last, const QString& spouseFirst,
                                              const QString& spouseLast, const QString& extra, DefaultProjectNameType type,
                                              DefaultProjectNameOrder order)
{
    QString name;
    const bool sameLast = type == PersonNames && order == FirstNameFirst && !first.trimmed().isEmpty()
                          && !spouseFirst.trimmed().isEmpty() && !last.trimmed().isEmpty() && spouseLast.trimmed() == last.trimmed();
    if (sameLast) {
        name = first.trimmed() + QStringLiteral(" und ") + spouseFirst.trimmed() + QLatin1Char(' ') + last.trimmed();
    } else {
        QStringList parts;
        for (const QString& p : {personName(first, last, type, order), personName(spouseFirst, spouseLast, type, order)})
            if (!p.isEmpty() && !parts.contains(p))
                parts << p;
        name = parts.join(QStringLiteral(" und "));
    }
    if (!name.isEmpty() && !extra.trimmed().isEmpty())
        name += QStringLiteral(" - ") + extra.trimmed();
    return name;
}

QString FileNameHelper::removeInvalidCharsFromFileName(const QString& name)
{
    static const QRegularExpression invalid(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString out = name;
    out.remove(invalid);
    return out.trimmed();
}

QString rs_makeFullPath(const QString& name)
{
    return QDir(QOR::global::GetGlobal()->getSaveDir()).filePath(name);
}
