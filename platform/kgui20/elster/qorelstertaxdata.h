#pragma once
#include "kcore20/casefile/projektindex.h"
#include "qorservices512/besitzer.h"
#include "kcore20/elster/elsterapidata.h"
#include "kcore20/elster/elsterbds.h"
#include "kgui20/dataview/identifikator.h"

class FormularTypeBase;

// The ELSTER data of one return outside the annual filing (an advance return): its data type,
// owner, data set as the interface takes it (JSON), the forms it is made of and the PDF of its
// last preview; and the ELSTER rules that depend on the case.
class qorElsterTaxData
{
public:
    qorElsterTaxData() = default;
    qorElsterTaxData(ElsterAPI::TaxDataType type, int owner, const QString& json, const QString& title, const QList<Identifikator>& forms)
        : m_type(type), m_owner(owner), m_json(json), m_title(title), m_forms(forms) {}
    ElsterAPI::TaxDataType getDatatype() const { return m_type; }
    int getBesitzer() const { return m_owner; }
    QString getJson() const { return m_json; }
    QString getTitle() const { return m_title; }
    QList<Identifikator> getFormulare() const { return m_forms; }
    qorElsterPDFPrintItem getPDFPrintItem() const { return m_pdf; }
    void setPDFPrintItem(const qorElsterPDFPrintItem& item) { m_pdf = item; }
    // The send report of the last send.
    QString getSendeberichtPath() const { return m_sendebericht; }
    void setSendeberichtPath(const QString& path) { m_sendebericht = path; }

    // The filing must be authenticated: the contents demand it, or ELSTER with a certificate is
    // the chosen filing method. reason (may be null) says whether the contents were the cause.
    static bool isAuthenticationNecessary(QorServices::BesitzerType owner, FormularTypeBase* contents,
                                          const ProjektIndex& index, bool* reason);
    // The owner (3: either person) belongs to the tax-advising professions ("aa1_/aa6_SteuerberatenderBeruf").
    static bool isAngehoerigerVezaveberatenderBerufe(QorServices::BesitzerType owner, const ProjektIndex& index);

private:
    ElsterAPI::TaxDataType m_type = ElsterAPI::DatenartUnbekannt;
    int m_owner = 1;
    QString m_json;
    QString m_title;
    QList<Identifikator> m_forms;
    qorElsterPDFPrintItem m_pdf;
    QString m_sendebericht;
};
