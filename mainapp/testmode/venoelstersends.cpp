// The test sends of the calculation test: the annual or an advance return by ELSTER with the
// test certificate, the annual return through the dispatch service with the test account (with
// its pending wait), and the ELSTER sub-tests that choose the returns by program mode. Every
// test value is set for this run only and put back on every exit.
#include "mainapp/testmode/venotest.h"
#include "mainapp/testmode/venoelstertest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/program/project.h"
#include "kcore20/program/rssleep.h"
#include "kcore20/text/datehelper.h"
#include "kbae20/va0000_.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/elster/qorelstercertificate.h"
#include "kgui20/elster/qorelstercore.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorelstertaxdata.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/elster/qorprintjoboptions.h"
#include "kgui20/elster/rselstercheckoptions.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

namespace {
// The section under which most of the test options here are stored. Set and restore must name the
// same section, or they address different options.
const QString esPrinter = QStringLiteral("Printer");

rsOptionsGlobal* esOptions() { return rsOptionsGlobal::getInstance(); }

// Written before each step, so errors that follow in the log can be assigned to the step last
// tried.
void esTry(const QString& step) { rs_logInfo(QStringLiteral("try %1").arg(step)); }

// Logs the detailed error lines if there are any, and the general message only when there are
// none. A failed step thus always leaves a trace.
void esFailed(const QList<ElsterErrorZeile>& errors, const QString& message)
{
    if (logElsterErrorLines(errors) == 0)
        rs_logError(message);
}

// The forms/print field of the case: 9 while the sends run, its value again afterwards.
class EsPrintState
{
public:
    // The old value must be read before 9 is written, or the destructor would put back the 9.
    // Without a case the object does nothing.
    EsPrintState() : m_epa(EPA(ProjektIndex::activeIndex()))
    {
        if (m_epa) {
            m_state = m_epa->stateWord();
            m_epa->setStateWord(9);
        }
    }
    // Runs on every exit of the function that holds the object, including the early returns after
    // failed checks.
    ~EsPrintState()
    {
        if (m_epa)
            m_epa->setStateWord(m_state);
    }
    // May be null when the active project has no such case; users have to check.
    EPA_* epa() const { return m_epa; }

private:
    // Not owned. The case must outlive this object, since the destructor writes to it.
    EPA_* m_epa;
    unsigned long m_state = 0;
};

// The options every test send starts with (the scope puts them back).
void esStartSettings(ElsterTestScope& scope)
{
    // The common scenario settings come first, then the one extra option the sends need. Both go
    // through the scope, so they are undone with it.
    ElsterScenarioFrame::startSettings(scope);
    scope.set(QStringLiteral("DisableNewYearCheck"), esPrinter, 1);
}

// Without a list of persons the answer is false, and one joint filing is assumed.
bool esBothFile()
{
    const PersonenList* persons = PN(ProjektIndex::activeIndex());
    return persons && persons->getBeideErklaerungenAbgabe();
}

// Separate filing yields two rounds, one for each spouse; otherwise there is a single round for
// both together.
QList<QorServices::BesitzerType> esOwners(bool both)
{
    return both ? QList<QorServices::BesitzerType>{QorServices::BesitzerStpfl, QorServices::BesitzerEhegatte}
                : QList<QorServices::BesitzerType>{QorServices::BesitzerBeide};
}

// While both spouses file separately, the person choice of the printer section names the owner.
void esChoosePerson(ElsterTestScope& scope, bool both, QorServices::BesitzerType owner)
{
    if (!both)
        return;
    // Exactly one of the two choices is true, so a round never runs with the other spouse's
    // selection left over.
    scope.set(QStringLiteral("AuswahlStpfl"), esPrinter, owner == QorServices::BesitzerStpfl);
    scope.set(QStringLiteral("AuswahlGatte"), esPrinter, owner == QorServices::BesitzerEhegatte);
}

// Must get the same flag as esChoosePerson(), since only that flag says whether there is something
// to restore.
void esPersonDone(ElsterTestScope& scope, bool both)
{
    if (!both)
        return;
    // Restored after each round instead of at the end of the scope, so that nothing after the loop
    // sees the choice of the last spouse.
    scope.restore(QStringLiteral("AuswahlStpfl"), esPrinter);
    scope.restore(QStringLiteral("AuswahlGatte"), esPrinter);
}

// Guards both public send functions. Outside test mode it logs an error, and the caller leaves
// before any option is changed.
bool esTestModeOnly(const char* what)
{
    if (rs_isAnyTest())
        return true;
    rs_logError(QStringLiteral("%1 ist nur im Testmodus möglich.").arg(QLatin1String(what)));
    return false;
}

QString esPrefix() { return QStringLiteral("qorElsterTaxCore::send() "); }

// The PDFs of a send: each return's PDF and send report exist.
void esPdfChecks(const QString& pdf, const QString& report, const QString& name)
{
    // Both values are filled in by one arg() call, so a percent sign in the path is not taken as a
    // placeholder. The name is %2 although it stands first: for "A" and "b.pdf" the text reads
    // "PDF für A nicht gefunden [b.pdf]."
    if (!QFile::exists(pdf))
        rs_logError(esPrefix() + QStringLiteral("PDF für %2 nicht gefunden [%1].").arg(pdf, name));
    if (!QFileInfo::exists(report))
        rs_logError(esPrefix() + QStringLiteral("PDF für Sendebericht - %2 nicht gefunden [%1].").arg(report, name));
}

void esPdfChecks(const qorJahresvezaveData& data)
{
    // With an empty item list nothing is checked and nothing is logged.
    for (const qorElsterJahresvezaveItem& item : data.getItemList())
        esPdfChecks(item.getPDFPath(), item.getSendeberichtPath(), item.getPDFName());
}

// The receipt flag as expected: in the sent return's data set and in the filing record. A send
// that left no return is an error of its own, not a data set to read.
void esReceiptChecks(const qorJahresvezaveData& data, QorServices::BesitzerType owner, bool expected)
{
    // The emptiness test must come before first(), which must not be called on an empty list. Only
    // the first return is compared.
    const QList<qorElsterJahresvezaveItem> items = data.getItemList();
    if (items.isEmpty())
        rs_logError(esPrefix() + QStringLiteral("Belegnachreichung nicht prüfbar: die gesendeten Daten enthalten keine Erklärung."));
    else if (items.first().getElsterDatensatzBelegnachreichung() != expected)
        rs_logError(esPrefix() + QStringLiteral("Belegnachreichung in qorElsterJahresvezaveData und ElsterDatensatz unterschiedlich."));
    // The filing record is checked even when the item list was empty, because it is read
    // independently of the data object.
    if (AbgabeContainer().getLastAbgabe(qorAbgabeDaten::ElsterAbgabe, owner).getElsterBelegnachreichung() != expected)
        rs_logError(esPrefix() + QStringLiteral("Belegnachreichung in qorElsterJahresvezaveData und AbgabeDaten unterschiedlich."));
}

// Send, then print; false when the send failed (no print, no checks).
bool esSendAndPrint(qorElsterTaxCore& core, qorElsterJahresvezaveData& data, const qorElsterCertificate& certificate,
                    const qorPrintJobOptions& options)
{
    esTry(QStringLiteral("qorElsterTaxCore::send"));
    // The return value covers the sending alone. Callers use it to decide whether their checks
    // make sense.
    if (!core.send(data, certificate)) {
        esFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::send() verlief fehlerhaft."));
        return false;
    }
    esTry(QStringLiteral("qorElsterTaxCore::print"));
    // A failed print is logged but still counts as sent, as the filing exists and its record can
    // be checked.
    if (!core.print(data, options))
        esFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::print() verlief fehlerhaft."));
    return true;
}

// Called between sends that share one data object. Without it, the checks after the next send
// could read print packages and returns of the previous one.
void esReset(qorElsterJahresvezaveData& data)
{
    data.deleteDruckpaket();
    data.setItemList({});
}

ElsterAPI::VezavebescheidRequest esRequest(const ElsterTestEnvironment& env)
{
    // The notice is to be fetched (creation type 2) and announced to the test address.
    ElsterAPI::VezavebescheidRequest request(true);
    request.setEmail(env.placeholderEmail());
    return request;
}

// The inputs that stay the same for every send of one owner. The contents are not owned and may be
// null without a case.
struct EsFiling
{
    FormularTypeBase* contents;
    bool both;
};

std::unique_ptr<qorElsterJahresvezaveData> esData(const EsFiling& f, QorServices::BesitzerType owner, bool auth, bool receipts,
                                                  const ElsterAPI::VezavebescheidRequest& request)
{
    // Authentication and receipts are fixed at construction here, with the flag for separate
    // filing. The receipts value is also set through its setter right after, so both ways agree.
    auto data = std::make_unique<qorElsterJahresvezaveData>(nullptr, f.contents, int(owner), auth, receipts, true, f.both, request);
    data->setBelegnachreichung(receipts);
    return data;
}

// Runs the sends for one owner: five in the mode tested below, otherwise only the last. A failed
// send skips its own checks but not the sends after it. Options changed here are not restored
// here; that is left to the caller's scope.
void esAnnualReturn(qorElsterTaxCore& core, const qorElsterCertificate& certificate, ElsterTestScope& scope, EPA_* epa,
                    const ElsterTestEnvironment& env, bool both, QorServices::BesitzerType owner)
{
    // An empty certificate, passed whenever a send is not authenticated.
    const qorElsterCertificate none;
    const ProjektIndex index = ProjektIndex::activeIndex();
    const qorPrintJobOptions options(int(owner), 3, true, 0, QString());
    // The contents are fetched twice: with true for the data to be sent, with false for the
    // questions about authentication and receipts. Both stay null without a case.
    const EsFiling filing{epa ? epa->getFInhalt(true) : nullptr, both};
    FormularTypeBase* contents = epa ? epa->getFInhalt(false) : nullptr;
    AbgabeContainer container(index);
    // A function and not a stored value, so each check asks for the last filing anew after its own
    // send.
    const auto lastFiling = [&] { return container.getLastAbgabe(qorAbgabeDaten::ElsterAbgabe, owner); };
    const auto authNeeded = [&] { return qorElsterTaxData::isAuthenticationNecessary(owner, contents, index, nullptr); };
    const auto receiptsNeeded = [&](bool auth) {
        // The second query gets a separate variable, so the owner itself stays untouched whatever
        // the call does with its argument. Receipts are considered only for an authenticated send
        // with contents.
        int asked = int(owner);
        return auth && contents && (contents->isBelegeNotwendig(int(owner)) || contents->isFormularAnlagenNotwendig(asked));
    };
    const QString mitwirk = QStringLiteral("MITWIRK_ANGEHOERIGER_VEZAVEBERATENDER_BERUFE");

    if (QOR::Project::isModiActive(0x10035)) {
        // Send 1 as the settings say, 2 authenticated, 3 authenticated with later receipts.
        scope.set(mitwirk, QString(), false);
        bool auth = authNeeded();
        // One flag drives both the option and the certificate below: true gives 4 and the test
        // certificate, false gives 2 and the empty one. Changing only one of them would make the
        // settings contradict the send.
        scope.set(QStringLiteral("Abgabeart"), esPrinter, auth ? 4 : 2);
        bool receipts = receiptsNeeded(auth);
        std::unique_ptr<qorElsterJahresvezaveData> data = esData(filing, owner, auth, receipts, esRequest(env));
        if (esSendAndPrint(core, *data, auth ? certificate : none, options)) {
            checkAbgabeDatenAfterSend(lastFiling(), data->getItemList());
            // The expected value is the data object's own flag, so this check compares what was
            // asked for with what was sent and recorded.
            esReceiptChecks(*data, owner, data->getBelegnachreichung());
            checkDruckpaket(data->getDruckpaket(), owner, data->getItemList(), qorAbgabeDaten::ElsterAbgabe);
            createElsterAPIJSON(*data);
        }
        // Done after a failed send as well, since the same object is used again for the next one.
        esReset(*data);

        scope.set(QStringLiteral("Abgabeart"), esPrinter, 4);
        // The object is reused, so only what differs is set. The receipts flag keeps its value
        // from the first send, and no receipt check follows this time.
        data->authenticated = true;
        data->setVezavebescheidRequest(esRequest(env));
        if (esSendAndPrint(core, *data, certificate, options)) {
            checkAbgabeDatenAfterSend(lastFiling(), data->getItemList());
            checkDruckpaket(data->getDruckpaket(), owner, data->getItemList(), qorAbgabeDaten::ElsterAbgabe);
        }
        esReset(*data);

        scope.set(QStringLiteral("Abgabeart"), esPrinter, 4);
        data->authenticated = true;
        // Receipts are forced here whatever the contents need, which is why the check below
        // expects true instead of a computed value.
        data->setBelegnachreichung(true);
        data->setVezavebescheidRequest(esRequest(env));
        if (esSendAndPrint(core, *data, certificate, options)) {
            checkAbgabeDatenAfterSend(lastFiling(), data->getItemList());
            esReceiptChecks(*data, owner, true);
            checkDruckpaket(data->getDruckpaket(), owner, data->getItemList(), qorAbgabeDaten::ElsterAbgabe);
        }
        // The next send needs newly computed authentication, receipts and request, so a new object
        // is built after the settings have been changed.
        data.reset();

        // Send 4 as the settings say, without the notice retrieval.
        scope.set(mitwirk, QString(), false);
        auth = authNeeded();
        scope.set(QStringLiteral("Abgabeart"), esPrinter, auth ? 4 : 2);
        // The option and the request in the data both switch the notice retrieval off; they have
        // to be kept in step.
        scope.set(QStringLiteral("ElsterBescheidrueck"), esPrinter, false);
        receipts = receiptsNeeded(auth);
        data = esData(filing, owner, auth, receipts, ElsterAPI::VezavebescheidRequest(false));
        if (esSendAndPrint(core, *data, auth ? certificate : none, options)) {
            // The PDF files are checked for this send and the last one, not for the three before.
            esPdfChecks(*data);
            checkDruckpaket(data->getDruckpaket(), owner, data->getItemList(), qorAbgabeDaten::ElsterAbgabe);
            createElsterAPIJSON(*data);
        }
    }

    // Send 5, in every mode: authenticated, without receipts and notice retrieval.
    scope.set(QStringLiteral("Abgabeart"), esPrinter, 4);
    scope.set(QStringLiteral("ElsterBescheidrueck"), esPrinter, false);
    // Built anew with fixed values in place of computed ones, so this send does not depend on what
    // the contents ask for.
    std::unique_ptr<qorElsterJahresvezaveData> data = esData(filing, owner, true, false, ElsterAPI::VezavebescheidRequest(false));
    if (esSendAndPrint(core, *data, certificate, options)) {
        esPdfChecks(*data);
        checkDruckpaket(data->getDruckpaket(), owner, data->getItemList(), qorAbgabeDaten::ElsterAbgabe);
    }
}

// Sends one advance return. The return must not be null; the caller tests it before choosing this
// path.
void esAdvanceReturn(qorElsterTaxCore& core, const qorElsterCertificate& certificate, ElsterTestScope& scope, Va0000_* voranmeldung)
{
    scope.set(QStringLiteral("Abgabeart"), esPrinter, 4);
    scope.set(QStringLiteral("ElsterBescheidrueck"), esPrinter, false);
    // The identifiers are values; the list goes with them on every path.
    const std::unique_ptr<declSlist<Identifikator>> list(new declSlist<Identifikator>);
    // Fills the list of identifiers, which buildElsterData() reads afterwards. The order cannot be
    // swapped, and a failure here ends the send.
    if (!voranmeldung->initAbgabe(list.get())) {
        rs_logError(QStringLiteral("Va0000_::initAbgabe() fehlerhaft."));
        return;
    }
    // The built data belong to this function. A null result is logged and ends the test before the
    // core is used.
    const std::unique_ptr<qorElsterTaxData> data(voranmeldung->buildElsterData(list.get(), QOR::ActiveProject::getAuffangklasse()));
    if (!data) {
        rs_logError(QStringLiteral("Va0000_::buildElsterData() fehlerhaft."));
        return;
    }
    esTry(QStringLiteral("qorElsterTaxCore::send"));
    if (!core.send(*data, certificate)) {
        esFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::send() verlief fehlerhaft."));
        return;
    }
    // Reached only after a successful send. The JSON and the PDF checks come before printing, so a
    // failed print does not keep them from running.
    createElsterAPIJSON(*data);
    esPdfChecks(data->getPDFPrintItem().getPath(), data->getSendeberichtPath(), data->getPDFPrintItem().getTitle());
    esTry(QStringLiteral("qorElsterTaxCore::print"));
    if (!core.print(*data, qorPrintJobOptions(1, 2, true, 0, QString())))
        esFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::print() verlief fehlerhaft."));
}
} // namespace

// A given advance return is sent alone; with null the annual return of the active case is sent,
// once for each owner.
void runElsterTestSends(Va0000_* voranmeldung)
{
    if (!esTestModeOnly("Der ELSTER-Testversand"))
        return;
    // Declared before the print state, so it is destroyed after it: the case gets its state word
    // back first, then the options are restored.
    ElsterTestScope scope;
    const EsPrintState printState;
    esStartSettings(scope);
    // Leaving here is harmless to the settings, since the two objects above undo what has been
    // changed so far.
    if (!checkElsterDatenart(voranmeldung, true))
        return;
    qorElsterTaxCore core;
    const ElsterTestEnvironment env = ElsterTestEnvironment::read();
    const QString path = testCertificatePath();
    // The signing settings of the test environment, for this run only: the PIN never reaches the
    // options store.
    scope.set(QStringLiteral("ElsterSigArt"), esPrinter, 2);
    scope.set(QStringLiteral("ElsterSigPath"), esPrinter, path);
    scope.set(QStringLiteral("HerstellerID"), esPrinter, env.herstellerId);
    scope.set(QStringLiteral("ElsterSigSelectionPIN"), esPrinter, env.pin);
    // These three are changed repeatedly during the sends. Remembering them first fixes the value
    // to go back to, before the first send touches them.
    scope.remember(QStringLiteral("Abgabeart"), esPrinter);
    scope.remember(QStringLiteral("MITWIRK_ANGEHOERIGER_VEZAVEBERATENDER_BERUFE"), QString());
    scope.remember(QStringLiteral("ElsterBescheidrueck"), esPrinter);
    // Not held by the scope, so the call at the end of the function switches it off. A return
    // added between the two would leave it on.
    esOptions()->updateOptionDataNotPersistent(QStringLiteral("ProcessAllPossibleVezavearten"), esPrinter, true);
    // A missing certificate or manufacturer id is logged but does not stop the run; the sends then
    // report their own errors too.
    if (!QFile::exists(path))
        rs_logError(QStringLiteral("Zertifikat nicht gefunden: %1.").arg(path));
    if (env.herstellerId.isEmpty())
        rs_logError(QStringLiteral("Keine Hersteller-ID in der Testumgebung (%1).")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath() + QStringLiteral("/testumgebung.ini"))));
    qorElsterCertificate certificate;
    // Uses the same path and PIN as the options set above, so the certificate object and the
    // settings describe the same signature.
    certificate.setConfiguration(ElsterAPI::CertificateConfiguration(ElsterAPI::CertificateMedium(path), env.pin));

    if (voranmeldung) {
        esAdvanceReturn(core, certificate, scope, voranmeldung);
    } else {
        const bool both = esBothFile();
        // The person choice surrounds each round, because the send must find the options of the
        // owner it is meant for.
        for (QorServices::BesitzerType owner : esOwners(both)) {
            esChoosePerson(scope, both, owner);
            esAnnualReturn(core, certificate, scope, printState.epa(), env, both, owner);
            esPersonDone(scope, both);
        }
    }
    esOptions()->updateOptionDataNotPersistent(QStringLiteral("ProcessAllPossibleVezavearten"), esPrinter, false);
}

// ---- Dispatch service ------------------------------------------------------------------------

void kxaTestSend(QorServices::BesitzerType owner, bool belegnachreichung)
{
    // One complete run for one owner: validate, send, wait while the service reports the filing as
    // pending, fetch the result, print, and check. Failed validation, sending or printing ends the
    // run, as the later checks rely on those steps.
    const ProjektIndex index = ProjektIndex::activeIndex();
    EPA_* epa = EPA(index);
    const qorPrintJobOptions options(int(owner), 3, true, 0, QString());
    qorKXAJahresvezaveData data(epa ? epa->getFInhalt(true) : nullptr, int(owner));
    data.setBelegnachreichung(belegnachreichung);
    data.setVezavebescheidRequest(ElsterAPI::VezavebescheidRequest(true));
    esOptions()->updateOptionData(QStringLiteral("FallUuid"), QStringLiteral("FileProperties"), QString());
    QOR::UserGlobalId account;
    QString t1, t2, t3, t4;
    // Fills the account and four further values, of which only the second and fourth are passed on
    // to the send.
    qorKXATaxCore::getCredentials(index, owner, account, t1, t2, t3, t4);
    qorKXATaxCore core(QString::fromUtf8(rsCloudAccessManager::getInstance()->getDerivateAppId()), qorKXATaxCore::getLogFilePath());
    const QString with = QStringLiteral(" mit qorKXAJahresvezaveData");

    esTry(QStringLiteral("qorKXATaxCore::validate"));
    // Nothing is transmitted when validation fails.
    if (!core.validate(data, false)) {
        esFailed(core.getErrorList(), QStringLiteral("qorKXATaxCore::validate()") + with + QStringLiteral(" verlief fehlerhaft."));
        return;
    }
    esTry(QStringLiteral("qorKXATaxCore::kxaSend"));
    qorKXATaxCoreResult sent = core.kxaSend(account, t2, t4, data);
    Vezave* v = GetVezavePtrGlobal(index);
    Prt_* prt = v ? v->Prt(true) : nullptr;
    // Polling needs the object that stores the dispatch record. Without it a pending answer stays
    // in place and is treated as a failed send further down.
    if (sent.getKXAError() == QOR::KXAAusstehend && prt) {
        const int tries = 45;
        qorKXATaxCoreResult state(QOR::KXAAusstehend);
        QOR::KXADatenEntry::Status status = QOR::KXADatenEntry::Ausstehend;
        // At most 45 tries with a pause of 1000 milliseconds after each pending one, so the pauses
        // add up to 45 seconds at most, plus the time of the queries.
        for (int n = 1; n <= tries; ++n) {
            // Set again before each query, so an answer from the previous try cannot be mistaken
            // for the current one.
            status = QOR::KXADatenEntry::Status(5);
            // The record is read, passed to the query and stored again on each try, so the next
            // try continues from the latest state.
            QOR::KXADaten record = prt->getKXAVersandData(owner);
            state = core.kxaGetStatus(account, owner, status, record);
            prt->setKXAVersandData(record, owner);
            // Both answers must have left the pending state. A query that succeeds while the
            // filing itself is still pending leads to another try.
            if (state.getKXAError() != QOR::KXAAusstehend && status != QOR::KXADatenEntry::Ausstehend) {
                rs_logInfo(QStringLiteral("qorKXATaxCore::kxaSend()") + with + QStringLiteral(" pending end at %1. try").arg(n));
                break;
            }
            rs_logInfo(QStringLiteral("qorKXATaxCore::kxaSend()") + with + QStringLiteral(" pending %1. try").arg(n));
            QOR::global::rs_Sleep(1000);
        }
        const int error = int(state.getKXAError());
        // True only if the loop ran out of tries, since its early exit requires that neither value
        // is pending.
        if (error == QOR::KXAAusstehend || status == QOR::KXADatenEntry::Ausstehend)
            rs_logError(QStringLiteral("qorKXATaxCore::kxaSend()") + with + QStringLiteral(" pending wait stopped after %1 tries.").arg(tries));
        if (error != QOR::KXAAusstehend && error != QOR::KXAOk)
            rs_logError(QStringLiteral("qorKXATaxCore::kxaGetStatus() liefert Fehler: QOR::KXAErrorCode = %1").arg(error));
        if (status != QOR::KXADatenEntry::Keiner && status != QOR::KXADatenEntry::Ausstehend && status != QOR::KXADatenEntry::Versendet)
            rs_logError(QStringLiteral("qorKXATaxCore::kxaGetStatus() Status hat Fehler: QOR::KXADatenEntry::Status = %1").arg(int(status)));
        // The result is fetched only after a query without error and with the status sent or none.
        // Otherwise the send keeps its pending answer and is reported as failed below.
        if (error == QOR::KXAOk && (status == QOR::KXADatenEntry::Versendet || status == QOR::KXADatenEntry::Keiner)) {
            QOR::KXADaten copy = prt->getKXAVersandData(owner);
            esTry(QStringLiteral("qorKXATaxCore::kxaGetSendResult"));
            // Replaces the pending answer, so the test after this block judges the fetched result
            // and not the first reply.
            sent = core.kxaGetSendResult(account, data, copy);
            // The record is stored only when the fetch succeeded; after an error the one from the
            // last status query stays.
            if (sent.getKXAError() == QOR::KXAOk)
                prt->setKXAVersandData(copy, owner);
            else
                esFailed(core.getErrorList(), QStringLiteral("qorKXATaxCore::kxaGetSendResult()") + with
                                                  + QStringLiteral(" verlief fehlerhaft: QOR::KXAErrorCode = %1").arg(int(sent.getKXAError())));
        } else {
            rs_logError(QStringLiteral("qorKXATaxCore::kxaGetSendResult() nicht möglich weil Status fehlerhaft QOR::KXAErrorCode = %1,QOR::KXADatenEntry::Status = %2")
                            .arg(error)
                            .arg(int(status)));
        }
    }
    // Covers both a send that failed at once and one whose waiting did not end well, so a failed
    // wait can log more than one error.
    if (sent.getKXAError() != QOR::KXAOk) {
        esFailed(core.getErrorList(), QStringLiteral("qorKXATaxCore::kxaSend()") + with
                                          + QStringLiteral(" verlief fehlerhaft: QOR::KXAErrorCode = %1").arg(int(sent.getKXAError())));
        return;
    }
    esTry(QStringLiteral("qorElsterTaxCore::print"));
    if (!core.print(data, options)) {
        esFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::print() verlief fehlerhaft."));
        return;
    }
    const QList<qorElsterJahresvezaveItem> items = data.getItemList();
    QList<ElsterAPI::PDFFile> expected;
    // Notes path, content and name of each sent PDF, to be compared with the documents stored for
    // the filing at the end.
    for (const qorElsterJahresvezaveItem& item : items)
        expected << ElsterAPI::PDFFile(item.getPDFPath(), item.getPDFContent(), item.getPDFName());
    AbgabeContainer container(index);
    checkAbgabeDatenAfterSend(container.getLastAbgabe(qorAbgabeDaten::ElsterAbgabeKXA, owner), items);
    const QString prefix = QStringLiteral("qorKXATaxCore::kxaSend() ");
    if (items.isEmpty())
        rs_logError(prefix + QStringLiteral("Belegnachreichung nicht prüfbar: die gesendeten Daten enthalten keine Erklärung."));
    // The flag is compared with the parameter in two places: the data object and the first sent
    // return. The emptiness test keeps first() from being called on an empty list.
    if (data.getBelegnachreichung() != belegnachreichung
        || (!items.isEmpty() && items.first().getElsterDatensatzBelegnachreichung() != belegnachreichung))
        rs_logError(prefix + QStringLiteral("Belegnachreichung in qorKXAJahresvezaveData und ElsterDatensatz unterschiedlich."));
    if (container.getLastAbgabe(qorAbgabeDaten::ElsterAbgabeKXA, owner).getElsterBelegnachreichung() != belegnachreichung)
        rs_logError(prefix + QStringLiteral("Belegnachreichung in qorKXAJahresvezaveData und AbgabeDaten unterschiedlich."));
    // The record can be missing even after a successful send, when there is no object that stores
    // it; an empty record is then used.
    const QOR::KXADaten kxa = prt ? prt->getKXAVersandData(owner) : QOR::KXADaten();
    if (kxa.isEmpty() || !kxa.isAbgegeben())
        rs_logError(QStringLiteral("KXA-Daten nach Abgabe fehlerhaft."));
    checkDruckpaket(data.getDruckpaket(), owner, items, qorAbgabeDaten::ElsterAbgabeKXA);
    checkAbgabeDocumentPdfs(qorAbgabeDaten::ElsterAbgabeKXA, owner, qorAbgabeDaten::ElsterHauptvordruck, expected,
                            QStringLiteral("KXA-DocumentContainer-PDF"));
    createElsterAPIJSON(data);
}

// Runs the dispatch service sends for the annual return of the active case. Advance returns never
// come here.
void runKxaTestSends(const QString& caseFile)
{
    if (!esTestModeOnly("Der Testversand über den Versanddienst"))
        return;
    ElsterTestScope scope;
    const EsPrintState printState;
    esStartSettings(scope);
    if (!checkElsterDatenart(nullptr, true))
        return;
    // The login file is expected in the folder of the case file. If it is missing, the test is
    // skipped with a warning and not counted as an error.
    const QString login = QFileInfo(caseFile).absolutePath() + QDir::separator() + QStringLiteral("zelm.info");
    if (!QFile::exists(login)) {
        rs_logWarning(QStringLiteral("no login info found. expected path: %1").arg(login));
        return;
    }
    // Only the test account of the test environment: the login refuses other servers.
    qorElsterBelegAbruf::Error error;
    const bool loggedIn = loginWithTestAccount(login, error);
    // Noted before the error type is examined, because the function can still leave below although
    // the login itself succeeded.
    if (loggedIn)
        scope.markLoggedIn();
    // A login alone is not enough: only error types 0, 2 and 4 let the test go on.
    if (!loggedIn || !(error.type == 0 || error.type == 2 || error.type == 4)) {
        rs_logWarning(QStringLiteral("cloud login failed"));
        return;
    }
    scope.remember(QStringLiteral("Abgabeart"), esPrinter);
    scope.remember(QStringLiteral("MITWIRK_ANGEHOERIGER_VEZAVEBERATENDER_BERUFE"), QString());
    scope.remember(QStringLiteral("ElsterBescheidrueck"), esPrinter);
    const bool both = esBothFile();
    // Each owner is sent twice, first with later receipts and then without, so separate filing
    // makes four sends in all.
    for (QorServices::BesitzerType owner : esOwners(both)) {
        esChoosePerson(scope, both, owner);
        kxaTestSend(owner, true);
        kxaTestSend(owner, false);
        esPersonDone(scope, both);
    }
    esOptions()->updateOptionDataNotPersistent(QStringLiteral("ProcessAllPossibleVezavearten"), esPrinter, false);
    scope.logout();
}

// ---- The ELSTER sub-tests of the calculation test --------------------------------------------

namespace {
// Chosen once from the sub-test name and passed down unchanged, so the choice of returns is
// written only once for all three actions.
enum class EsAction { Check, Send, KxaSend };

// One check or send of the case's annual return (or of the advance return given).
void esRun(EsAction action, Va0000_* voranmeldung, const QString& caseFile)
{
    switch (action) {
    case EsAction::Check: runElsterCheck(voranmeldung); break;
    case EsAction::Send: runElsterTestSends(voranmeldung); break;
    case EsAction::KxaSend:
        // An advance return is skipped silently for this action, which lets the callers pass every
        // return without asking first.
        if (!voranmeldung)
            runKxaTestSends(caseFile);
        break;
    }
}

// Each item of an advance-return list of the case, with its return (made when it has none); the
// dispatch service takes no advance returns.
void esAdvanceReturns(EsAction action, const QString& module, const QString& list, int count, const QString& caseFile)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    // A case without this module or element has nothing to run, so the function leaves without a
    // message.
    DatenBase* element = v ? v->GetDB(module, false, false, true) : nullptr;
    if (!element)
        return;
    for (DatenBase* item : element->childrenNamed(list)) {
        // A negative count takes every item. With 16, only items whose own count is 16 are used.
        if (count >= 0 && item->count() != count)
            continue;
        // The cast yields null for an object of another type as well as for none; such an item is
        // passed over.
        auto* va = dynamic_cast<Va0000_*>(item->GetDB(QStringLiteral("Va0000_"), false, true, true));
        if (!va)
            continue;
        // Updates the item before its return is checked or sent, so the run does not use outdated
        // values.
        item->UpdateAll();
        esRun(action, va, caseFile);
    }
}
} // namespace

void runElsterCheckSubTests(const QString& caseFile)
{
    // The names are tested in this order, and anything that matches neither falls to the dispatch
    // service.
    const EsAction action = rs_isSubTest(QStringLiteral("ElsterCheckOhne"))      ? EsAction::Check
                            : rs_isSubTest(QStringLiteral("ElsterCheckVersand")) ? EsAction::Send
                                                                                 : EsAction::KxaSend;
    ElsterTestScope scope;
    const int year = QOR::global::GetGlobal()->getVezavejahr_4(0);
    // Simulates a filing on the last day of the year after the tax year: for 2023 the date is 31
    // December 2024. The scope takes it back at the end.
    if (rs_isSubTest(QStringLiteral("Testzeitpunkt-SILVESTERPLUS")))
        scope.set(QStringLiteral("ElsterDateForTesting"), esPrinter, DateHelper::fromDMYtoDate(31, 12, year + 1).toQDate());
    // Read before the flags are changed, as the INI entry gets this value back at the end. A
    // return added in between would skip that.
    const unsigned int flags = QOR::global::rs_getTestFlags();
    QOR::global::rs_setTestFlags(0x200);
    VenoIni::writeInt(QStringLiteral("TestFlags"), int(QOR::global::rs_getTestFlags()), true);
    scope.set(QStringLiteral("ERiCSchemaValidierung"), esPrinter, 1);

    // The modes are tested in this order and the first match decides. This one runs the annual
    // return directly; the next goes through separate kinds of return.
    if (QOR::Project::isModiActive(0x101bd)) {
        esRun(action, nullptr, caseFile);
    } else if (QOR::Project::isModiActive(0x20200)) {
        if (QOR::Project::isModiActive(0x200)) {
            EPA_* epa = EPA(ProjektIndex::activeIndex());
            // Pairs each kind of tax data with the flag that selects it in the contents.
            const struct { ElsterAPI::TaxDataType type; unsigned long flag; } kinds[] = {
                {ElsterAPI::DatenartUSt, 0x10000000}, {ElsterAPI::DatenartGewSt, 0x08000000}, {ElsterAPI::DatenartEUER, 0x40000000}};
            const qorElsterCore elster;
            for (const auto& kind : kinds) {
                // Skips a kind the service does not support for this tax year, and all kinds when
                // there is no case.
                if (!epa || !elster.getService().isDataTypeSupported(kind.type, year))
                    continue;
                if (FormularTypeBase* contents = epa->getFInhalt(false)) {
                    // The mask covers the flags of all three kinds, so the flag of the previous
                    // round is removed before the new one is set.
                    contents->clearFlag(0x78000000);
                    contents->setFlag(kind.flag, 0);
                }
                // Fetched again with true after the flag has been set, and tested for null
                // separately from the first fetch.
                FormularTypeBase* contents = epa->getFInhalt(true);
                // The contents' own answer for the kind: VAT and EÜR by their forms, trade tax by its status.
                const bool holds = contents
                                   && (kind.type == ElsterAPI::DatenartUSt    ? contents->containsUST(3)
                                       : kind.type == ElsterAPI::DatenartEUER ? contents->containsEUR(3)
                                                                              : contents->isFlag(0x8000200));
                // A kind the contents do not hold is left out, so no empty return is checked or
                // sent.
                if (holds)
                    esRun(action, nullptr, caseFile);
            }
        }
        // Follows the annual kinds, and also runs when the inner mode above is not active. The -1
        // takes every item of the four lists.
        for (const char* list : {"Va0010_", "Va0020_", "Va0031_", "Va0040_"})
            esAdvanceReturns(action, QStringLiteral("Va_[M]"), QLatin1String(list), -1, caseFile);
    } else if (QOR::Project::isModiActive(0x100000)) {
        // Here a single list is used, and only its items with a count of 16.
        esAdvanceReturns(action, QStringLiteral("Zmm_[M]"), QStringLiteral("Va0020_"), 16, caseFile);
    } else {
        rs_logWarning(action == EsAction::Check ? QStringLiteral("CALC_elster_check wird für dieses Modul nicht unterstützt.")
                                                : QStringLiteral("CALC_elster_versand wird für dieses Modul nicht unterstützt."));
    }

    // Puts the earlier flags back into the INI entry. All branches above meet here, including the
    // one that only logs a warning.
    VenoIni::writeInt(QStringLiteral("TestFlags"), int(flags), true);
    QOR::global::rs_setTestFlags(0);
}
