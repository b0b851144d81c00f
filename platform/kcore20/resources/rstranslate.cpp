/*
 * Parses the translation table into two separate stores: a key-to-text hash behind rs_translate
 * and rs_hasTranslation, and the entries with origin inside Translate. Both are filled by
 * readTranslationTable on first use. Loading another file into Translate therefore does not change
 * what rs_translate returns.
 */
#include "kcore20/resources/rstranslate.h"
#include "qorplatformapi512/rslog.h"
#include <QFile>
#include <QHash>
#include <QTextStream>

namespace {
const QString TranslationsFile = QStringLiteral(":/translations/translations.txt");

// Calls take(key, text, origin) for each entry of the table file; false when it cannot be read.
template <class Take>
bool readTranslationTable(const QString& file, Take take)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    QString origin = QStringLiteral("translations.txt");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Tested before the search for "=", so "[a=b]" starts an origin and is no entry.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            origin = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // The first "=" splits the line, so "A=b=c" gives key "A" and text "b=c". Lines without
        // "=" or with nothing before it are dropped; spaces around key and text are kept.
        if (eq <= 0)
            continue;
        take(line.left(eq), line.mid(eq + 1), origin);
    }
    return true;
}

const QHash<QString, QString>& translations()
{
    // Built once: if the resource cannot be read, the error is logged a single time and the table
    // stays empty, so rs_translate returns each key unchanged.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        if (!readTranslationTable(TranslationsFile, [&t](const QString& key, const QString& text, const QString&) { t.insert(key, text); }))
            rs_logError(QStringLiteral("Übersetzungen nicht lesbar: %1").arg(TranslationsFile));
        return t;
    }();
    return table;
}
} // namespace

QOR::Translate* QOR::Translate::getInstance()
{
    static Translate* instance = [] {
        auto* t = new Translate;
        t->load(TranslationsFile);
        return t;
    }();
    return instance;
}

bool QOR::Translate::load(const QString& file)
{
    // Filled on the side, so a failed load keeps the entries held so far.
    QHash<QString, Entry> entries;
    if (!readTranslationTable(file, [&entries](const QString& key, const QString& text, const QString& origin) {
            entries.insert(key, Entry{text, origin});
        }))
        return false;
    m_entries = entries;
    return true;
}

QHash<QString, QString> QOR::Translate::filter(const QRegularExpression& keys, const QRegularExpression& origin) const
{
    QHash<QString, QString> out;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        if (keys.match(it.key()).hasMatch() && origin.match(it.value().origin).hasMatch())
            out.insert(it.key(), it.value().text);
    return out;
}

QString rs_translate(const QString& key, parseStruct*)
{
    const auto& t = translations();
    const auto it = t.constFind(key);
    return it == t.constEnd() ? key : it.value();
}

bool rs_hasTranslation(const QString& key) { return translations().contains(key); }
