#include "mainapp/casefiles/lastduedirectorieslist.h"
#include "kcore20/options/rsoptiongroup.h"
#include <QDir>
#include <QFileInfo>

const QString LastDueDirectoriesList::GroupName = QStringLiteral("LastDueDirectoriesList");
const QString LastDueDirectoriesList::DirField = QStringLiteral("LastDueDirectoriesListDir");
const QString LastDueDirectoriesList::ModiField = QStringLiteral("LastDueDirectoriesListModi");

void LastDueDirectoriesList::remember(const QString& dirPath, PROGRAM_MODE modi)
{
    const QDir dir(dirPath);
    rsOptionGroup group(GroupName, QString());
    bool listed = false;
    for (int i = group.getArraySize(); i >= 1; --i) {
        const QString itemDir = group.getArrayItemData(i, DirField).toString();
        if (itemDir.isEmpty() || !QDir(itemDir).exists()) {
            group.removeArrayItem(i, 1);
            continue;
        }
        if (static_cast<PROGRAM_MODE>(group.getArrayItemData(i, ModiField).toULongLong()) == modi && QDir(itemDir) == dir)
            listed = true;
    }
    if (!listed && group.insertArrayItem(1, true)) {
        group.setArrayItemData(1, DirField, dir.absolutePath());
        group.setArrayItemData(1, ModiField, static_cast<qulonglong>(modi));
    }
    group.store();
}

QString EurDueFileName::temporary(const QString& homeDir, const QString& extWithPoint)
{
    const QString base = QDir(homeDir).filePath(QStringLiteral("eurtmp"));
    QString name = base + extWithPoint;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QString::number(n) + extWithPoint;
    return name;
}

QString EurDueFileName::batch(const QString& sourceFile, const QString& folder, const QString& extWithPoint)
{
    const QFileInfo fi(sourceFile);
    QString name = fi.fileName();
    name.replace(QStringLiteral(".") + fi.suffix(), extWithPoint, Qt::CaseInsensitive);
    return QDir(folder).filePath(name);
}
