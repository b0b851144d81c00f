#pragma once
// The ELSTER test harness of the test mode: checks of a send, the test account, the reference
// comparisons of objections and receipt submissions, and the four ELSTER scenarios.
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/elsterapidata.h"
#include "kgui20/elster/qorelsterbelegabruf.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "qorservices512/besitzer.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class ElsterBDSListe_;
class FormularTypeBase;
class Va0000_;
class qorElsterCertificate;

// Values of the test environment, read from "testumgebung.ini" beside the test certificate
// (test-data root, "elster.test"): [Zertifikat] PIN and Kennung (the 32-digit id of the test
// certificate), [Hersteller] ID (the manufacturer id of the test environment), [Bescheidabholung]
// EMail (the placeholder address of the notice retrieval).
struct ElsterTestEnvironment
{
    QString certificatePath;
    QString pin;
    QString herstellerId;
    QString certificateId;
    QString email;
    static ElsterTestEnvironment read();
    // The address the test sends enter for the notice retrieval.
    QString placeholderEmail() const;
};

// What a scenario changes it puts back on every exit, the early ones included: every option it
// set (to the run's value it had, or the stored value again when it had none), the cloud server
// and membership test mode, and the test account's login (logged out when the scenario logged in).
class ElsterTestScope
{
public:
    ElsterTestScope();
    ~ElsterTestScope();
    ElsterTestScope(const ElsterTestScope&) = delete;
    ElsterTestScope& operator=(const ElsterTestScope&) = delete;
    void remember(const QString& key, const QString& section);
    // Sets the option for this run only (the case's own properties: in the case); nothing a
    // scope sets reaches the options store, so a run that ends early leaves none of it there.
    void set(const QString& key, const QString& section, const QVariant& value);
    // Puts one option back now (as the end of the scope would).
    void restore(const QString& key, const QString& section);
    void markLoggedIn() { m_loggedIn = true; }
    void logout();

private:
    struct Saved
    {
        QString key, section;
        bool had;
        QVariant value;
    };
    void putBack(const Saved& saved);
    QList<Saved> m_saved;
    int m_server;
    int m_membership;
    bool m_loggedIn = false;
};

// The frame of the scenarios that get the case file: persons, folders, names, switches, the
// test certificate, the person choice and the KXA step.
class ElsterScenarioFrame
{
public:
    ElsterScenarioFrame(const QString& caseFile, ElsterTestScope& scope);
    // "ElsterTestversandAnwender" 1 (put back by the scope), "ElsterShowSupportInfo" 1 (stays).
    static void startSettings(ElsterTestScope& scope);
    QList<QorServices::BesitzerType> owners() const;
    QString resultName(const QString& folder, QorServices::BesitzerType owner, const QString& suffix) const;
    void choosePerson(QorServices::BesitzerType owner);
    void personDone();
    bool makeCertificate(qorElsterCertificate& certificate) const;

    struct KxaStep
    {
        std::function<bool()> build;
        std::function<bool(qorKXATaxCore&)> validate;
        std::function<qorKXATaxCoreResult(qorKXATaxCore&, const QOR::UserGlobalId&, const QString&, const QString&)> send;
        std::function<void()> afterSend;
        QString validateMessage;
        QString sendMessage;
    };
    enum KxaEnd { KxaDone, KxaEndPerson, KxaEndScenario };
    KxaEnd runKxaStep(QorServices::BesitzerType owner, const KxaStep& step);

    bool both = false;
    bool create = false;
    bool recreate = false;
    QString caseFolder, baseName, referenceFolder, generatedFolder, credentials;

private:
    ElsterTestScope& m_scope;
};

// After a test send of an annual return: store, stored PDFs, retrieval settings, maker account
// and the record's JSON round trip. Findings are error lines.
void checkAbgabeDatenAfterSend(const qorAbgabeDaten& abgabeDaten, const QList<qorElsterJahresvezaveItem>& items);
// The print package the print attached to a sent annual return (kind 1 or 8), and the paper
// filing's package.
void checkDruckpaket(const qorElsterDruckpaket* package, QorServices::BesitzerType owner, const QList<qorElsterJahresvezaveItem>& items, int kind);
// The stored PDFs of the last filing of a kind against the PDFs of the send.
void checkAbgabeDocumentPdfs(int kind, QorServices::BesitzerType owner, int documentType, const QList<ElsterAPI::PDFFile>& sources, const QString& label);
void checkPDFItems(const QList<qorElsterPDFPrintItem>& items, const QList<ElsterAPI::PDFFile>& sources, const QString& label);
// Logs the test account of a credentials file in (test mode and test servers only).
bool loginWithTestAccount(const QString& path, qorElsterBelegAbruf::Error& error);
void compareEinspruchDataReferenz(const QString& referencePath, const QString& generatedPath, bool create, bool recreate,
                                  const ElsterAPI::EinspruchData& data);
void compareBelegnachreichungReferenz(const QString& referencePath, const QString& generatedPath, bool create, bool recreate,
                                      const ElsterAPI::BelegnachreichungData& data);
// The listing of a person's stored notices as reference lines ("name=value").
QStringList bescheidListingLines(const ElsterBDSListe_* list, const QString& caseFile);
// The current notices' records without a value ("Mann"/"Frau" lines).
QStringList bescheidLeereWerte();

// The test sends of the calculation test: by ELSTER (the annual return, or the advance return
// given), and through the dispatch service with the test account of the login file beside the
// case; one send through the dispatch service for an owner, with or without later receipts.
// Both run in test mode only.
void runElsterTestSends(Va0000_* voranmeldung);
void runKxaTestSends(const QString& caseFile);
void kxaTestSend(QorServices::BesitzerType owner, bool belegnachreichung);
// The ELSTER sub-tests of the calculation test ("ElsterCheckOhne", "ElsterCheckVersand",
// "ElsterCheckKXAVersand"): the options of a test filing around one check or send per return
// the program mode has.
void runElsterCheckSubTests(const QString& caseFile);

// The four scenarios of the calculation test.
void runElsterCheck(Va0000_* voranmeldung);
void testElsterBescheidabholung(const QString& caseFile);
void testElsterEinspruch(const QString& caseFile);
void testElsterBelegnachreichung(const QString& caseFile);
