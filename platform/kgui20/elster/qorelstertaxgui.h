#pragma once
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/cloud/userglobalid.h"
#include "qorservices512/besitzer.h"
#include "kgui20/dataview/identifikator.h"
#include "kgui20/elster/qorelstergui.h"
#include "kgui20/dataview/rsfviewtreenode.h"
#include "kgui20/elster/qorelstereinspruchdata.h"
#include "kgui20/elster/qorjahresvezavedata.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include <QDateTime>
#include <QStringList>
#include <QList>
#include <QString>

class QWidget;
class FormularTypeBase;

// What an ELSTER notice retrieval looks for: the owner, the owner's ELSTER filings (newest
// first) and the retrieval filter.
class qorElsterVezavebescheidData
{
public:
    qorElsterVezavebescheidData(QorServices::BesitzerType owner, const QList<qorAbgabeDaten>& filings, int query)
        : m_owner(owner), m_filings(filings), m_query(query)
    {
    }
    QorServices::BesitzerType getBesitzer() const { return m_owner; }
    QList<qorAbgabeDaten> getAbgaben() const { return m_filings; }
    int getSearchQuery() const { return m_query; }
    // The filter "ElsterBescheidabholungsfilter" ("Printer"): 0 everything, else bit 0x4 the data
    // sets and bit 0x8 the PDF parts.
    static int getSearchQueryFromOptions();

private:
    QorServices::BesitzerType m_owner;
    QList<qorAbgabeDaten> m_filings;
    int m_query;
};

// The filing data of the annual return for ELSTER, built from the page tree.
class qorElsterJahresvezaveData : public qorJahresvezaveData
{
public:
    qorElsterJahresvezaveData(rsFviewTreeNode* tree, FormularTypeBase* contents, int owner, bool authenticated,
                              bool second, bool, bool both, bool bescheidRueck)
        : qorJahresvezaveData(contents, owner), tree(tree), authenticated(authenticated), second(second), both(both),
          bescheidRueck(bescheidRueck) {}
    ~qorElsterJahresvezaveData() override { m_handler.finish(); }
    // The PDFs of the last preview (qorElsterTaxCore::preview).
    QList<qorElsterPDFPrintItem> getPreviewPDFItemList() const { return m_preview; }
    void setPreviewPDFItemList(const QList<qorElsterPDFPrintItem>& list) { m_preview = list; }
    // The ELSTER handler of the data: it owns the preview files, which finish() removes.
    class Handler
    {
    public:
        void addFile(const QString& path) { m_files << path; }
        void finish();

    private:
        QStringList m_files;
    };
    Handler* handler() { return &m_handler; }
    rsFviewTreeNode* tree;
    bool authenticated;
    bool second;
    bool both;
    bool bescheidRueck;

private:
    QList<qorElsterPDFPrintItem> m_preview;
    Handler m_handler;
};

// The ELSTER front end of the annual return: the notice retrieval (takes the owner's new
// notices from the ELSTER inbox into the case) and the preview of the filing.
class qorElsterTaxGui : public qorElsterGui
{
public:
    explicit qorElsterTaxGui(QWidget* parent) : qorElsterGui(parent) {}
    // True when at least one notice newer than the case's was stored; false with a message
    // otherwise.
    bool download(const qorElsterVezavebescheidData& data);
    // Failure switch: while set, every retrieval fails with this message.
    static void setFailure(const QString& message);

    // Shows the filing as it would be sent; false when there was nothing to show (tests script
    // the answer with setPreviewAnswer, -1 the real one).
    bool preview(const qorElsterJahresvezaveData& data, int viewerType);
    static void setPreviewAnswer(int answer);
    // Each preview: owner, authenticated, second flag, both, bescheidRueck, the tree's pages.
    struct Call
    {
        int owner;
        bool authenticated;
        bool second;
        bool both;
        bool bescheidRueck;
        int viewerType;
        QList<Identifikator> pages;
        QStringList treeOps;
        QString text;   // what was shown or printed, as plain text
    };
    // The active case's data set for the owner; zusammen: a joint return (owner 3 of a couple
    // assessed jointly).
    static ElsterAPI::Erklaerungsdatensatz datensatz(int owner, bool* zusammen);
    // The owner's data set as it would be sent, in a window of its own (run through the seam), and
    // as plain text.
    static void zeigeVorschau(QWidget* parent, int owner, bool authenticated);
    static QString vorschauText(int owner, bool authenticated);
    static QList<Call>& calls();

    // Sends the objection with the certificate (its registry index, from 1): asks the
    // certificate's PIN through the seam (never kept), checks the record, writes the data set as
    // XML to the ELSTER outbox with a receipt (ticket, time, test flag) and the transmission PDF,
    // which becomes the record's sending list. False, with a message, when anything fails.
    bool send(qorElsterEinspruchData& data, int certificate, bool showMessages, bool, bool);
    // Failure switch of send: while set, every send fails with this message.
    static void setSendFailure(const QString& message);
    // The ticket of the last successful send.
    static QString& lastTicket();

    // Transmits the annual return: with a certificate (its registry index, from 1) after its PIN
    // (asked through the seam, never kept), without one (0) unauthenticated. Writes the data set
    // ("Erklaerung_<ticket>.xml"), its print and the send report (PDFs) to the ELSTER outbox;
    // result holds ticket, time and the PDFs. False, with a message, when anything fails (the
    // failure switch of send applies); nothing is left in the outbox then.
    struct Uebermittlung
    {
        QString ticket;
        QDateTime zeitpunkt;
        QString erklaerungPdf;
        QString sendeberichtPdf;
    };
    bool sendErklaerung(ElsterAPI::Erklaerungsdatensatz& data, bool zusammen, int certificate, Uebermittlung& result);
    // Writes the PDF of the filing as ELSTER would print it (the selected pages of the tree) to a
    // file the user chooses, whole or not at all; false when cancelled, empty or not written (the
    // user is told why). Each call is kept in exportCalls (viewerType -1).
    bool exportElsterPDF(const qorElsterJahresvezaveData& data);
    static QList<Call>& exportCalls();
};

// A later submission of receipts through the dispatch service: the documents sent with it.
class qorKXABelegnachreichungData
{
public:
    qorKXABelegnachreichungData() = default;
    qorKXABelegnachreichungData(QorServices::BesitzerType owner, const QStringList& documents)
        : m_owner(owner), m_documents(documents) {}
    QorServices::BesitzerType getBesitzer() const { return m_owner; }
    QStringList getDokumente() const { return m_documents; }

private:
    QorServices::BesitzerType m_owner = QorServices::BesitzerKeiner;
    QStringList m_documents;
};

// Credentials and log of the dispatch service for a case.
class qorKXATaxCore
{
public:
    // account: the account that sent the owner's return; texts: the logged-in account's name,
    // the sender account's name, the dispatch ticket and the logged-in account's id.
    static bool getCredentials(const ProjektIndex& index, QorServices::BesitzerType owner, QOR::UserGlobalId& account, QString& text1,
                               QString& text2, QString& text3, QString& text4);
    static QString getLogFilePath();
};

// The dispatch-service front end of the notice retrieval: the dispatch inbox of the
// logged-in cloud account ("versand/bescheide" of its folder).
class qorKXATaxGui
{
public:
    enum Status { Ok = 0, KeinNeuerBescheid = 1, Fehler = 2, NichtAngemeldet = 3, AnderesKonto = 4 };
    qorKXATaxGui(QWidget* parent, const QString& logFile) : m_parent(parent), m_log(logFile) {}
    int kxaGetAssessment(QorServices::BesitzerType owner, const QOR::UserGlobalId& account, const QString& loggedInId,
                         const QString& ticket);

    // Results of earlier dispatches, as the service left them in the account's folder
    // ("versand/ergebnisse/<kind>_<owner>.json": status "angenommen" or "abgelehnt", "meldung").
    // Accepted stores the dispatch as sent, refused as failed; showMessages tells the user about
    // results other than a refusal, which the caller reports itself.
    enum Ergebnis { Angenommen = 0, Abgelehnt = 1, Ausstehend = 2, NichtErreichbar = 3 };
    int kxaGetSendResult(QorServices::BesitzerType owner, const QOR::UserGlobalId& account, bool showMessages);
    int kxaGetEinspruchResult(const qorKXAEinspruchData& data, QorServices::BesitzerType owner, const QOR::UserGlobalId& account,
                              bool showMessages);
    int kxaGetBelegnachreichungResult(const qorKXABelegnachreichungData& data, QorServices::BesitzerType owner,
                                      const QOR::UserGlobalId& account, bool showMessages);
    // Failure switch: while not 0, every retrieval answers this status.
    static void setFailure(int status);

    // Hands the objection to the dispatch service: the logged-in account's dispatch outbox
    // ("versand/ausgang" of its folder) gets the data set and the transmission PDF, which
    // becomes the record's sending list. Answers Ok (0) when it was handed over.
    int kxaSendEinspruch(qorKXAEinspruchData& data, const QOR::UserGlobalId& account, const QString& senderName,
                         const QString& loggedInId, bool showMessages);
    // Failure switch of the dispatch: while not 0, every dispatch answers this status.
    static void setSendFailure(int status);
    static int sendFailure();

private:
    QWidget* m_parent;
    QString m_log;
};
