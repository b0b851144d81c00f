#pragma once
#include <QHash>
#include <QString>

// The program's tooltip texts by section and key, read once from ":/tooltips/tooltips.txt"
// ("[section]" lines, then "key=text"; texts may hold $-macros).
class rsTooltips
{
public:
    static rsTooltips* getInstance();
    QString getTooltip(const QString& section, const QString& key, const QString& defaultText) const;
    // Reads tooltips from a text of that form; false, and nothing replaced, for a line that is
    // neither a section, a "key=text" line, a comment nor empty.
    bool load(const QString& text);

private:
    QHash<QString, QString> m_texts;   // "section\nkey"
};
