#pragma once
#include "kcore20/elster/elsterapi.h"
#include "kcore20/elster/elsterapidata.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/globalinst.h"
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
    // The PDFs of the last preview and of the last transmission as they were made (their bytes).
    QList<ElsterAPI::PDFFile> getPreviewPDFFiles() const { return m_previewFiles; }
    void setPreviewPDFFiles(const QList<ElsterAPI::PDFFile>& list) { m_previewFiles = list; }
    QList<ElsterAPI::PDFFile> getSendingPDFFiles() const { return m_sendingFiles; }
    void setSendingPDFFiles(const QList<ElsterAPI::PDFFile>& list) { m_sendingFiles = list; }
    // The objection as the ELSTER interface takes it (with this program as producer).
    ElsterAPI::EinspruchData getEinspruchData() const
    {
        ElsterAPI::EinspruchData d;
        d.setBesitzer(int(m_owner));
        d.setBescheiddatum(m_datum);
        d.setPerson(m_person);
        d.setBegruendungen(m_gruende);
        d.setAdV(m_adv);
        // The objection is against the notice of the case's tax year.
        ElsterAPI::VezaveData tax(ElsterAPI::DatenartESt, QOR::global::GetGlobal()->getVezavejahr_4(0), m_stnr);
        tax.setHersteller(ElsterAPI::currentProducer());
        d.setVezaveData(tax);
        d.setEricVersion(ElsterAPI::currentEricVersion());
        return d;
    }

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
    QList<ElsterAPI::PDFFile> m_previewFiles;
    QList<ElsterAPI::PDFFile> m_sendingFiles;
};

// The same objection for the dispatch service.
class qorKXAEinspruchData : public qorElsterEinspruchData
{
public:
    using qorElsterEinspruchData::qorElsterEinspruchData;
};
