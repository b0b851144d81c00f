#pragma once
#include <QList>
#include <QPair>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace QOR {
class WholeFileBatch;
}

// One pre-filled receipt retrieved from the tax authority (a wage-tax certificate, a pension
// notice ...): its kind ("VaSt_LStB" or the kind's name), the tax id of its person, its hash
// value, its XML document and the retrieval's data. A receipt known only by its name has just
// the kind.
class qorVaStBeleg
{
public:
    qorVaStBeleg() = default;
    explicit qorVaStBeleg(const QString& belegart) : m_belegart(belegart) {}

    QString getBelegart() const { return m_belegart; }
    void setBelegart(const QString& kind) { m_belegart = kind; }
    QString getVezaveIdNr() const { return m_idNr; }
    void setVezaveIdNr(const QString& idNr) { m_idNr = idNr; }
    QString getHashvalue() const { return m_hash; }
    void setHashvalue(const QString& hash) { m_hash = hash; }
    int getLfdNr() const { return m_lfdNr; }
    void setLfdNr(int n) { m_lfdNr = n; }
    QString getXML() const { return m_xml; }
    void setXML(const QString& xml) { m_xml = xml; }
    QString getXMLSchemaVersion() const { return m_schema; }
    void setXMLSchemaVersion(const QString& v) { m_schema = v; }
    QString getTransferticket() const { return m_ticket; }
    void setTransferticket(const QString& t) { m_ticket = t; }
    QString getBelegID() const { return m_id; }
    void setBelegID(const QString& id) { m_id = id; }
    // The tax year the receipt is for; 0 when it does not say.
    int getJahr() const { return m_jahr; }
    void setJahr(int year) { m_jahr = year; }
    int getPerson() const { return m_person; }
    void setPerson(int person) { m_person = person; }
    QString getDataAction() const { return m_action; }
    void setDataAction(const QString& a) { m_action = a; }
    QDateTime getAbholzeitpunkt() const { return m_abgeholt; }
    void setAbholzeitpunkt(const QDateTime& at) { m_abgeholt = at; }
    // "dd.MM.yyyy hh:mm:ss", "" when unknown.
    QString getAbholzeitpunktString() const;

    // The figures the receipt reports: each element of its XML that holds a text, by tag name,
    // in document order; none when it came without XML or its XML is damaged.
    QList<QPair<QString, QString>> getWerte() const;

    // Equal receipts: every field but the running number.
    bool operator==(const qorVaStBeleg& o) const;
    bool operator!=(const qorVaStBeleg& o) const { return !(*this == o); }

    // Storage form in the case, and back (a record without a kind is refused: ok false).
    QJsonObject toJson() const;
    static qorVaStBeleg fromJson(const QJsonObject& o, bool* ok = nullptr);

    // The receipt as an XML file in folder, "<kind>_<tax id>_<running number>.xml", written whole:
    // its own XML document, or one made from its fields when it came without one. False when the
    // file could not be written or a name part is not a plain word.
    bool exportDataToXMLFile(const QString& folder) const;
    // The same file added to a batch that writes many receipts with one durable step.
    bool exportDataToXMLFile(const QString& folder, QOR::WholeFileBatch& batch) const;
    // A sample XML file of this receipt's kind in folder, "<kind>_Muster.xml", written whole.
    bool createXMLSample(const QString& folder) const;
    // The file name exportDataToXMLFile writes ("" when a name part is not a plain word).
    QString exportFileName() const;

    friend uint qHash(const qorVaStBeleg& b, uint seed);

private:
    QByteArray exportBytes() const;
    QString m_belegart, m_idNr, m_hash, m_xml, m_schema, m_ticket, m_id, m_action;
    int m_lfdNr = 0;
    int m_jahr = 0;
    int m_person = 0;
    QDateTime m_abgeholt;
};

// Over the fields that make receipts equal.
uint qHash(const qorVaStBeleg& b, uint seed = 0);
