#include "kgui20/dialogs/filterlist.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace QOR {

QStringList filterList::patterns(const QString& entry)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)\\s*$")).match(entry);
    return m.hasMatch() ? m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

void filterList::erzeugeSummenElement(const QString& readyMade, bool first)
{
    QStringList all;
    for (const QString& entry : *this)
        for (const QString& p : patterns(entry))
            if (!all.contains(p))
                all << p;
    for (const QString& p : patterns(readyMade))
        if (!all.contains(p))
            all << p;
    QString title = readyMade;
    const int paren = title.lastIndexOf(QLatin1Char('('));
    if (paren > 0)
        title = title.left(paren).trimmed();
    const QString entry = QStringLiteral("%1 (%2)").arg(title, all.join(QLatin1Char(' ')));
    if (first)
        prepend(entry);
    else
        append(entry);
}

QString fileFilter::getFilter(int option, int)
{
    if (option == 35)
        return QStringLiteral("Alle unterstützten Dateien ()");
    return QStringLiteral("Alle Dateien (*)");
}

bool filterList::containsSuffix(const QString& path) const
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    for (const QString& entry : *this)
        for (const QString& p : patterns(entry))
            if (p.startsWith(QLatin1String("*.")) && p.mid(2).compare(suffix, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace QOR
