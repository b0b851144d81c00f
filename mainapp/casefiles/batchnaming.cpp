#include "mainapp/casefiles/batchnaming.h"
#include <QFileInfo>

QString BatchNaming::targetPath(int kind, const QString& source, const QString& targetDir, const QString& ext)
{
    const QFileInfo fi(source);
    if (kind == 2) {
        // The platform names its files "<name><year>.<suffix>"; the suffix is cut whatever its
        // length (a fixed count would leave part of ".tl20" in the stem).
        QString stem = fi.fileName();
        stem.chop(fi.suffix().isEmpty() ? 0 : fi.suffix().size() + 1);
        bool ok = false;
        const int k = stem.right(2).toInt(&ok);
        if (stem.size() >= 2 && ok && k > 0 && stem.right(2).at(0).isDigit()) {
            const QString next = QString::number(k + 1);
            stem = k + 1 >= 10 ? stem.left(stem.size() - 2) + next.right(2) : stem.left(stem.size() - 1) + next;
        }
        return targetDir + stem + ext;
    }
    if (fi.suffix().isEmpty())
        return QString();
    QString name = fi.fileName();
    name.replace(QStringLiteral(".") + fi.suffix(), ext, Qt::CaseSensitive);
    return kind == 4 ? fi.absolutePath() + QLatin1Char('/') + name : targetDir + name;
}

QString BatchNaming::inertHtml(const QString& data)
{
    QString t = data.toHtmlEscaped();
    t.replace(QLatin1Char('$'), QStringLiteral("&#36;"));
    return t;
}

int appendHtmlFileList(const QStringList& items, const QString& heading, QString* html)
{
    if (items.isEmpty() || !html)
        return 0;
    *html += QStringLiteral("<p><b>%1</b></p><ol>").arg(heading);
    for (const QString& item : items)
        *html += QStringLiteral("<li>%1</li>").arg(BatchNaming::inertHtml(item));
    *html += QStringLiteral("</ol><br>");
    return items.size();
}
