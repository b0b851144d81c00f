#pragma once
#include <QHash>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QVector>

namespace QOR {
// One possible letter head of a generated document, by sender.
class DocumentCreationAdresskopf
{
public:
    QString getName() const { return m_name; }
    QString getAddresse() const { return m_address; }
    QString getBriefkopf() const { return m_head; }
    QString getIcon() const { return m_icon; }
    void setName(const QString& v) { m_name = v; }
    void setAddresse(const QString& v) { m_address = v; }
    void setBriefkopf(const QString& v) { m_head = v; }
    void setIcon(const QString& v) { m_icon = v; }
    bool operator==(const DocumentCreationAdresskopf& o) const
    {
        return m_name == o.m_name && m_address == o.m_address && m_head == o.m_head && m_icon == o.m_icon;
    }

private:
    QString m_name, m_address, m_head, m_icon;
};

// A jump from a deviation into the dialog where the value is entered.
class DocumentCreationDialogEinsprung
{
public:
    DocumentCreationDialogEinsprung() = default;
    DocumentCreationDialogEinsprung(const QString& variable, const QString& pfad, const QString& titel)
        : m_variable(variable), m_pfad(pfad), m_titel(titel)
    {
    }
    QString getVariable() const { return m_variable; }
    QString getPfad() const { return m_pfad; }
    QString getTitel() const { return m_titel; }
    QString getTitle() const { return m_titel; }
    QString getPath() const { return m_pfad; }
    bool operator==(const DocumentCreationDialogEinsprung& o) const
    {
        return m_variable == o.m_variable && m_pfad == o.m_pfad && m_titel == o.m_titel;
    }

private:
    QString m_variable, m_pfad, m_titel;
};

// Explanation texts of a check line: the variable, a heading, the possible reasons, the office's
// explanations and the jumps into the dialogs where the value is entered.
class DocumentCreationTexte
{
public:
    DocumentCreationTexte() = default;
    DocumentCreationTexte(const QString& variable, const QString& titel, const QString& text, const QString& erlaeuterungen,
                          const QVector<DocumentCreationDialogEinsprung>& einspruenge)
        : m_variable(variable), m_titel(titel), m_text(text), m_erlaeuterungen(erlaeuterungen), m_einspruenge(einspruenge)
    {
    }
    const QString& getVariable() const { return m_variable; }
    const QString& getTitel() const { return m_titel; }
    const QString& getText() const { return m_text; }
    const QString& getErlaeuterungen() const { return m_erlaeuterungen; }
    const QVector<DocumentCreationDialogEinsprung>& getDialogEinspruenge() const { return m_einspruenge; }
    // Nothing to explain: no reasons, no explanations and no jumps (variable and heading do not count).
    bool isEmpty() const { return m_text.isEmpty() && m_erlaeuterungen.isEmpty() && m_einspruenge.isEmpty(); }
    QJsonObject toJSON() const;
    static DocumentCreationTexte fromJSON(const QJsonObject& o);
    bool operator==(const DocumentCreationTexte& o) const
    {
        return m_variable == o.m_variable && m_titel == o.m_titel && m_text == o.m_text && m_erlaeuterungen == o.m_erlaeuterungen
               && m_einspruenge == o.m_einspruenge;
    }
    bool operator!=(const DocumentCreationTexte& o) const { return !(*this == o); }

private:
    QString m_variable, m_titel, m_text, m_erlaeuterungen;
    QVector<DocumentCreationDialogEinsprung> m_einspruenge;
};
} // namespace QOR

using InsertableValues = QVector<QPair<QString, QString>>;

// One part of a generated document as the document editor shows and returns it.
class DocumentCreationItem
{
public:
    // 0 fixed text, 1 letter head with a choice of senders, 2 opening or closing part,
    // 3 objection text of a variable, 4 the empty entry of the focus variable.
    enum Type { Fixed = 0, Head = 1, Part = 2, Objection = 3, FocusEmpty = 4 };
    QString key, label, sectionTitle, group, text;
    int type = Fixed;
    InsertableValues insertableValues;
    QHash<int, QOR::DocumentCreationAdresskopf> addressHeads;
    int senderKind = 0;
    // The text shows nothing (markup and white space only).
    static bool isTextEmpty(const QString& html);
    bool isTextEmpty() const { return isTextEmpty(text); }
    bool operator==(const DocumentCreationItem& o) const
    {
        return key == o.key && label == o.label && sectionTitle == o.sectionTitle && group == o.group && text == o.text
               && type == o.type && insertableValues == o.insertableValues && addressHeads == o.addressHeads
               && senderKind == o.senderKind;
    }
    bool operator!=(const DocumentCreationItem& o) const { return !(*this == o); }
};
