#include "kcore20/resources/rstranslate.h"
#include "qorplatformapi512/rslog.h"
#include <QFile>
#include <QHash>
#include <QTextStream>

namespace {
const QHash<QString, QString>& translations()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        QFile f(QStringLiteral(":/translations/translations.txt"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            rs_logError(QStringLiteral("Übersetzungen nicht lesbar: %1").arg(f.fileName()));
            return t;
        }
        QTextStream in(&f);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            t.insert(line.left(eq), line.mid(eq + 1));
        }
        return t;
    }();
    return table;
}
} // namespace

QString rs_translate(const QString& key, parseStruct*)
{
    const auto& t = translations();
    const auto it = t.constFind(key);
    return it == t.constEnd() ? key : it.value();
}

bool rs_hasTranslation(const QString& key) { return translations().contains(key); }
