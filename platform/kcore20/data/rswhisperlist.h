#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// A completion list of an edit field: entries of tab-separated columns, the column captions,
// which column fills which variable, and whether the list opens by itself.
class rsWhisperList
{
public:
    struct Item
    {
        QString text;
        bool flag = false;
    };
    void addItem(const QString& text, bool flag) { m_items.append(Item{text, flag}); }
    QVector<Item> items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }
    int count() const { return m_items.size(); }
    // The text of the first entry (empty without one).
    QString getParentName() const { return m_items.isEmpty() ? QString() : m_items.first().text; }
    void setColumn(int n) { m_columns = n; }
    int columns() const { return m_columns; }
    void setCaptions(const QString& tabSeparated) { m_captions = tabSeparated.split(QLatin1Char('\t')); }
    QStringList captions() const { return m_captions; }
    void setColumnVariable(int column, const QString& variable) { m_vars.insert(column, variable); }
    QMap<int, QString> columnVariables() const { return m_vars; }
    void setWithAutoOpen(bool on) { m_autoOpen = on; }
    bool withAutoOpen() const { return m_autoOpen; }

private:
    QVector<Item> m_items;
    int m_columns = 1;
    QStringList m_captions;
    QMap<int, QString> m_vars;
    bool m_autoOpen = false;
};
