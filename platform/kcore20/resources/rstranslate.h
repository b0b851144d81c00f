#pragma once
#include <QString>

class parseStruct;

// Text of a translation key from the program's translation resource; the key itself when the
// resource does not know it. The text may hold further macros (rs_replaceMacroText expands them
// when it comes from "$TR").
QString rs_translate(const QString& key, parseStruct* context = nullptr);
// Whether the resource knows the key.
bool rs_hasTranslation(const QString& key);

#include <QHash>
#include <QRegularExpression>

namespace QOR {

// The translation table as a whole. Each entry has the origin it was declared under: a line
// "[name]" in the table starts the entries of that origin (a header of form ids, for example);
// entries before any such line have the origin "translations.txt".
class Translate
{
public:
    static Translate* getInstance();
    // The entries whose key matches keys and whose origin matches origin: key to text.
    QHash<QString, QString> filter(const QRegularExpression& keys, const QRegularExpression& origin) const;
    // A table read from another file (tests); false when it cannot be read.
    bool load(const QString& file);

private:
    struct Entry
    {
        QString text;
        QString origin;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace QOR
