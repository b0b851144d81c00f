#include "kgui20/help/rstooltips.h"
#include "qorplatformapi512/rslog.h"
#include <QFile>

rsTooltips* rsTooltips::getInstance()
{
    static rsTooltips* tips = [] {
        auto* t = new rsTooltips;
        QFile f(QStringLiteral(":/tooltips/tooltips.txt"));
        if (!f.open(QIODevice::ReadOnly) || !t->load(QString::fromUtf8(f.readAll())))
            rs_logWarning(QStringLiteral("Tooltips nicht gelesen: :/tooltips/tooltips.txt"));
        return t;
    }();
    return tips;
}

QString rsTooltips::getTooltip(const QString& section, const QString& key, const QString& defaultText) const
{
    return m_texts.value(section + QLatin1Char('\n') + key, defaultText);
}

bool rsTooltips::load(const QString& text)
{
    QHash<QString, QString> read;
    QString section;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section.isEmpty())
            return false;
        read.insert(section + QLatin1Char('\n') + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    m_texts = read;
    return true;
}
