#pragma once
#include "kcore20/elster/elsterapi.h"
#include "kcore20/elster/elsterbds.h"
#include "qorservices512/besitzer.h"
#include <QDate>
#include <QList>

// The objection to a notice as ELSTER sends it.
class qorElsterEinspruchData
{
public:
    qorElsterEinspruchData() = default;
    qorElsterEinspruchData(QorServices::BesitzerType owner, const QString& stnr, const QDate& datum,
                           const ElsterAPI::Person& person, const QList<ElsterAPI::BegruendungItem>& gruende, bool adv)
        : m_owner(owner), m_stnr(stnr), m_datum(datum), m_person(person), m_gruende(gruende), m_adv(adv)
    {
    }
    QorServices::BesitzerType getBesitzer() const { return m_owner; }
    QString getVezavenummer() const { return m_stnr; }
    QDate getBescheiddatum() const { return m_datum; }
    ElsterAPI::Person getPerson() const { return m_person; }
    QList<ElsterAPI::BegruendungItem> getBegruendungen() const { return m_gruende; }
    bool isAdV() const { return m_adv; }
    // Test dispatch of the sender (carried unchanged into the dispatch-service record).
    bool isTestfall() const { return m_test; }
    void setTestfall(bool on) { m_test = on; }
    // The PDFs of the last preview and of the last transmission (paths and titles).
    QList<qorElsterPDFPrintItem> getPreviewPDFItemList() const { return m_preview; }
    void setPreviewPDFItemList(const QList<qorElsterPDFPrintItem>& list) { m_preview = list; }
    QList<qorElsterPDFPrintItem> getSendingPDFItemList() const { return m_sending; }
    void setSendingPDFItemList(const QList<qorElsterPDFPrintItem>& list) { m_sending = list; }

private:
    QorServices::BesitzerType m_owner = QorServices::BesitzerKeiner;
    QString m_stnr;
    QDate m_datum;
    ElsterAPI::Person m_person;
    QList<ElsterAPI::BegruendungItem> m_gruende;
    bool m_adv = false;
    bool m_test = false;
    QList<qorElsterPDFPrintItem> m_preview;
    QList<qorElsterPDFPrintItem> m_sending;
};

// The same objection for the dispatch service.
class qorKXAEinspruchData : public qorElsterEinspruchData
{
public:
    using qorElsterEinspruchData::qorElsterEinspruchData;
};
