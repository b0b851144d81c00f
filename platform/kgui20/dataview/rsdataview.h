#pragma once
#include "kcore20/data/datentyp.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include <QTableWidget>

// The stand-in for the framework's forms: the variables of one data element of the active case
// as a table of label and value, with an editor per value type (text, number, amount as
// "1.234,56", date as "dd.MM.yyyy", yes/no). An accepted edit goes into the case, marks it
// changed and enters the case's undo history; bad input is refused with a message and the
// old value stays.
class rsDataView : public QTableWidget
{
    Q_OBJECT
public:
    explicit rsDataView(QWidget* parent = nullptr);

    // Shows the element the node edits (null or a theme node: nothing).
    void showNode(const rsNaviNode* node);
    // Reads the values of the case again (another case, undo).
    void refresh();
    QString elementPath() const { return m_elementPath; }
    QString title() const { return m_title; }
    // The row of a field (-1 when not shown), and what a row shows.
    int rowOf(const QString& field) const;
    QString fieldAt(int row) const;
    DatenTyp::Typ typeAt(int row) const;
    QString valueText(int row) const;
    // Stores the text typed for a row; false (with a message) when it does not parse.
    bool setValueText(int row, const QString& text);
    // The form viewer only shows.
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // Text of a value as the editors show it.
    static QString displayText(const DatenTyp& value);
    // Parses typed text for a type; false with the German reason when it does not parse.
    static bool parseInput(DatenTyp::Typ typ, const QString& text, DatenTyp* out, QString* error);

signals:
    void valueEdited(const QString& elementPath, const QString& field);

private:
    DatenBase* element(bool create) const;
    void fillRow(int row);

    QString m_elementPath;
    QString m_title;
    rsNaviNode::FieldList m_fields;
    QVector<DatenTyp::Typ> m_types;
    bool m_readOnly = false;
};
