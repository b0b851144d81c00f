// The ELSTER test harness of the test mode: the checks of a send (filing record, print packages,
// stored PDFs), the test account's login, the reference comparisons of the objection and the
// later submission of receipts, and the four ELSTER scenarios with their common frame.
#include "mainapp/testmode/venotest.h"
#include "mainapp/testmode/venoelstertest.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/data/datentyp.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/program/rssleep.h"
#include "kbae20/va0000_.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/rsfviewtreenode.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/elster/belegenachreichenwizarddata.h"
#include "kgui20/elster/qorelsterbelegabruf.h"
#include "kgui20/elster/qorelstercertificate.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorelstertaxdata.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/elster/qorprintcollection.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTextCodec>
#include <QTextStream>
#include <QUuid>
#include <functional>
#include <memory>

namespace {
// Option section names that the scenarios pass to rsOptionsGlobal. ElsterTestScope::putBack() asks
// getOptionsDict() about the section to choose how a value is put back, so a wrong section name
// changes more than the lookup of a key.
const QString etPrinter = QStringLiteral("Printer");
const QString etFileProperties = QStringLiteral("FileProperties");

// Cleans "." and ".." out of the path first and converts the separators last, because
// QDir::cleanPath() works with forward slashes.
QString etNative(const QString& path) { return QOR::global::rs_toNativeSeparators(QDir::cleanPath(path)); }

// An unreadable file and an empty file both give an empty array. The PDF check therefore tests for
// empty content before it compares, so two unreadable files don't count as equal.
QByteArray etReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

rsOptionsGlobal* etOptions() { return rsOptionsGlobal::getInstance(); }

// The step the test hands to the framework next.
void etTry(const QString& step) { rs_logInfo(QStringLiteral("try %1").arg(step)); }

// An ELSTER step that failed: the core's lines, or the scenario's own line when it gave none.
void etStepFailed(const QList<ElsterErrorZeile>& errors, const QString& message)
{
    // The return value is the number of lines logged, so the scenario's own message appears just
    // when the core failed without a reason. Every failed step thus leaves at least one error in
    // the log.
    if (logElsterErrorLines(errors) == 0)
        rs_logError(message);
}
} // namespace

// ---- Test environment -------------------------------------------------------------------------

ElsterTestEnvironment ElsterTestEnvironment::read()
{
    // Reads the environment afresh on every call. The certificate path is set in any case; PIN,
    // producer, identifier and mail address come from an ini file in the certificate's own folder
    // and stay empty when that file is missing.
    ElsterTestEnvironment env;
    env.certificatePath = testCertificatePath();
    const QString ini = QFileInfo(env.certificatePath).absolutePath() + QStringLiteral("/testumgebung.ini");
    if (!QFileInfo(ini).isFile())
        return env;
    QSettings s(ini, QSettings::IniFormat);
    env.pin = s.value(QStringLiteral("Zertifikat/PIN")).toString();
    env.herstellerId = s.value(QStringLiteral("Hersteller/ID")).toString();
    // Stored in upper case because testElsterBescheidabholung() compares it with an identifier
    // that it also turns to upper case.
    env.certificateId = s.value(QStringLiteral("Zertifikat/Kennung")).toString().toUpper();
    env.email = s.value(QStringLiteral("Bescheidabholung/EMail")).toString();
    return env;
}

// The address that runElsterCheck() writes into the options and that checkAbgabeDatenAfterSend()
// expects in the filing record. Both must take it from here, or the comparison fails. The fallback
// ends in the reserved top-level domain "invalid", which does not resolve, so no real mailbox is
// reached.
QString ElsterTestEnvironment::placeholderEmail() const
{
    return email.isEmpty() ? QStringLiteral("bescheid@testumgebung.invalid") : email;
}

// ---- Scope of a scenario ----------------------------------------------------------------------

ElsterTestScope::ElsterTestScope()
{
    // Server and membership mode are saved at construction, because loginWithTestAccount() changes
    // both globally. A scope must therefore exist before the first login of a scenario.
    rsCloudServers* servers = rsCloudAccessManager::getInstance()->getCloudServers();
    m_server = servers->getServer();
    m_membership = servers->getMembershipTestMode();
}

// The order matters: the logout runs first, while the server used for the login is still set, and
// after that the earlier server and membership mode return. The saved options follow, the newest
// first. Scenarios rely on this for their early returns.
ElsterTestScope::~ElsterTestScope()
{
    logout();
    rsCloudServers* servers = rsCloudAccessManager::getInstance()->getCloudServers();
    servers->setServer(m_server);
    servers->setMembershipTestMode(m_membership);
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it)
        putBack(*it);
}

// Puts one option back in one of four ways. A section with an options dictionary belongs to the
// case: the old value is written there, or the option is removed if it did not exist. For the
// other sections just the value of this run is touched: it is set again, or dropped if the run had
// none.
void ElsterTestScope::putBack(const Saved& s)
{
    if (rsOptionsGlobal::getOptionsDict(s.section)) {
        // The case's own properties: written back into the case.
        if (s.had)
            etOptions()->updateOptionData(s.key, s.section, s.value);
        else
            etOptions()->removeOption(s.key, s.section);
    } else if (s.had) {
        // Not persistent, so that putting a value back does not write a test value into the stored
        // options.
        etOptions()->updateOptionDataNotPersistent(s.key, s.section, s.value);
    } else {
        // The run had no value of its own before the test, so the entry is dropped instead of
        // being set to an empty value, which would still count as a value of the run.
        etOptions()->dropRunOnlyValue(s.key, s.section);
    }
}

// Saves the present state of an option once. Later calls for the same key and section change
// nothing, so the first state is what comes back. For example, with a run value of 5, set(1)
// followed by set(0) leaves 5 in the saved entry.
void ElsterTestScope::remember(const QString& key, const QString& section)
{
    for (const Saved& s : m_saved)
        if (s.key == key && s.section == section)
            return;
    // Options of the store are changed for this run only: what is saved is the run's own value.
    const bool dict = rsOptionsGlobal::getOptionsDict(section) != nullptr;
    // "had" separates an option that was absent from one with an empty value; putBack() removes
    // the first and rewrites the second. An absent option is saved with an invalid QVariant that
    // is not read again.
    const bool had = dict ? etOptions()->hasOption(key, section) : etOptions()->hasRunOnlyValue(key, section);
    m_saved << Saved{key, section, had, had ? etOptions()->getOptionData(key, section) : QVariant()};
}

// The old state must be saved before the new value is written, otherwise the test's own value
// would be kept as the original.
void ElsterTestScope::set(const QString& key, const QString& section, const QVariant& value)
{
    remember(key, section);
    etOptions()->updateOptionDataNotPersistent(key, section, value);
}

// Puts a single option back before the scope ends. An option that was not saved is left as it is.
void ElsterTestScope::restore(const QString& key, const QString& section)
{
    for (int i = 0; i < m_saved.size(); ++i)
        if (m_saved.at(i).key == key && m_saved.at(i).section == section) {
            // The entry leaves the list as it is put back. The destructor then does not handle it
            // a second time, and a later set() saves the state afresh. The return right after it
            // is needed too, since takeAt() has shifted the remaining indexes.
            putBack(m_saved.takeAt(i));
            return;
        }
}

// Does nothing unless markLoggedIn() was called after a login, so it can be called at the end of a
// step and again by the destructor.
void ElsterTestScope::logout()
{
    if (!m_loggedIn)
        return;
    // Cleared before the call, so the login counts as finished whatever logout() does.
    m_loggedIn = false;
    rsCloudAccessManager::getInstance()->logout(true);
}

// ---- Checks of a send -----------------------------------------------------------------------

void checkAbgabeDatenAfterSend(const qorAbgabeDaten& abgabeDaten, const QList<qorElsterJahresvezaveItem>& items)
{
    // Checks the record of a send against the items that were sent. Findings are logged and the
    // checks go on, so one run can report several differences. The passes alone take at least
    // seven seconds, one sleep of a second in each.
    const ProjektIndex index = ProjektIndex::activeIndex();
    // The store must stay valid when opened again and again, a second apart, and after a read of
    // all it holds: a send that left it half written shows only in one of the passes.
    for (int pass = 0; pass < 7; ++pass) {
        // Opened anew in every pass and closed at its end by the unique_ptr; a store kept open
        // over the loop would not test the reopening.
        std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
        if (!store->isValid())
            rs_logError(QStringLiteral("DocumentContainer invalid: [%1].").arg(store->statusInfo()));
        QOR::global::rs_Sleep(1000);
        store->ioInputTest();
        if (!store->isValid())
            rs_logError(QStringLiteral("DocumentContainer invalid: [%1].").arg(store->statusInfo()));
        // The status is read before the last validity check of the pass, so the check also covers
        // the state after statusInfo() has run.
        const QString status = store->statusInfo();
        if (!store->isValid())
            rs_logError(QStringLiteral("DocumentContainer invalid: [%1].").arg(status));
    }
    // A separate opening for the comparisons below, made after the store of the last pass has been
    // closed.
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
    const ElsterTestEnvironment env = ElsterTestEnvironment::read();
    const QString prefix = QStringLiteral("qorElsterTaxCore::send() ");
    bool first = true;
    for (const qorElsterJahresvezaveItem& item : items) {
        bool found = false;
        // An item counts as stored when one of the record's documents has exactly its bytes; type
        // and position of the document play no part. An item with empty PDF content is reported as
        // not found, even if the store returns an empty document.
        for (const QString& id : abgabeDaten.getDocumentContainerUUIDList())
            if (!item.getPDFContent().isEmpty() && store->get(id) == item.getPDFContent()) {
                found = true;
                break;
            }
        if (!found)
            rs_logError(QStringLiteral("DocumentContainer enthält keine Daten für %2 [%1].").arg(item.getPDFPath(), item.getPDFName()));
        if (!QFileInfo::exists(item.getPDFPath()))
            rs_logError(prefix + QStringLiteral("PDF für %2 nicht gefunden [%1].").arg(item.getPDFPath(), item.getPDFName()));
        if (!QFileInfo::exists(item.getSendeberichtPath()))
            rs_logError(prefix + QStringLiteral("PDF für Sendebericht - %2 nicht gefunden [%1].").arg(item.getSendeberichtPath(), item.getPDFName()));
        // The PDF checks above run for every item, while the comparisons with the record below run
        // once, with the first item, because there is one record for the whole send.
        if (!first)
            continue;
        first = false;
        if (abgabeDaten.isEmpty()) {
            rs_logError(prefix + QStringLiteral("qorAbgabeDaten ist leer."));
            // With an empty record the field comparisons would just repeat the same failure. The
            // loop still goes on to check the PDFs of the remaining items.
            continue;
        }
        const int kind = abgabeDaten.getVorgang();
        // Mail address, PIN and key pair for the notice are compared for every kind of filing
        // except ElsterAbgabeKXA.
        if (kind != qorAbgabeDaten::ElsterAbgabeKXA) {
            if (abgabeDaten.getElsterBescheidEmail() != env.placeholderEmail())
                rs_logError(prefix + QStringLiteral("qorAbgabeDaten::VezaveBescheid-Email unterschiedlich."));
            // The PIN may be the item's own or the one from its notice request; an error is logged
            // only if neither fits. A missing PIN has its own message and is not compared.
            if (!abgabeDaten.hasElsterBescheidPIN())
                rs_logError(prefix + QStringLiteral("qorAbgabeDaten::VezaveBescheid-PIN ist leer."));
            else if (!abgabeDaten.matchesElsterBescheidPIN(item.getPIN())
                     && !abgabeDaten.matchesElsterBescheidPIN(item.getVezavebescheidRequest().getPIN()))
                rs_logError(prefix + QStringLiteral("qorAbgabeDaten::VezaveBescheid-PIN unterschiedlich."));
            // Pairs each key type of the record with the key file of the item and the word for the
            // message, so that both keys pass through the same checks.
            const struct { int type; const ElsterAPI::PDFFile* key; const char* name; } keys[] = {
                {qorAbgabeDaten::BescheidPrivaterSchluessel, &item.privateKey, "privater"},
                {qorAbgabeDaten::BescheidOeffentlicherSchluessel, &item.publicKey, "öffentlicher"}};
            for (const auto& k : keys) {
                const QString name = QString::fromUtf8(k.name);
                if (!abgabeDaten.hasFile(k.type, 0) || abgabeDaten.getDocumentContainerUUID(k.type, 0).isEmpty()) {
                    rs_logError(prefix + QStringLiteral("qorAbgabeDaten::%1 VezaveBescheid-Schlüssel fehlt.").arg(name));
                    continue;
                }
                const QByteArray stored = store->get(abgabeDaten.getDocumentContainerUUID(k.type, 0));
                QTextCodec* local = QTextCodec::codecForLocale();
                // Two comparisons have to hold: the stored key against the file on disk, as text
                // in the local encoding, and against the content held in memory, byte for byte. A
                // key file that is gone reads as empty and so differs from a stored key.
                const bool sameText = local->toUnicode(stored) == local->toUnicode(etReadFile(k.key->getFilePath()));
                if (!sameText || stored != k.key->getContent())
                    rs_logError(prefix + QStringLiteral("qorAbgabeDaten::%1 VezaveBescheid-Schlüssel unterschiedlich.").arg(name));
            }
        }
        if (item.getElsterDatensatzBelegnachreichung() != abgabeDaten.getElsterBelegnachreichung())
            rs_logError(prefix + QStringLiteral("Belegnachreichung in qorAbgabeDaten und ElsterDatensatz unterschiedlich."));
        // For the three KXA kinds the record must also name the account it was sent with.
        // getCredentials() fills the account and four texts; the second of them is the one
        // compared with the account's mail address.
        if (kind == qorAbgabeDaten::ElsterAbgabeKXA || kind == qorAbgabeDaten::BescheidabrufKXA || kind == qorAbgabeDaten::EinspruchKXA) {
            QOR::UserGlobalId account;
            QString t1, t2, t3, t4;
            qorKXATaxCore::getCredentials(index, abgabeDaten.getBesitzer(), account, t1, t2, t3, t4);
            if (t2 != abgabeDaten.getUserAccountEmail())
                rs_logError(QStringLiteral("UserAccountEmail unterschiedlich"));
            if (account.toString() != abgabeDaten.getUserGlobalId())
                rs_logError(QStringLiteral("UserGlobalID unterschiedlich"));
        }
    }
    if (abgabeDaten.getElsterBescheidRueck() && abgabeDaten.getBescheidZertifikatType() == 0)
        rs_logError(QStringLiteral("qorElsterTaxCore::send() qorAbgabeDaten::getBescheidZertifikatType nicht gesetzt."));
    // The record must survive a round trip through JSON. The restored object is compared with the
    // original, and its own JSON with the first text, so a loss has to escape both comparisons to
    // go unnoticed.
    const QString jsonA = abgabeDaten.toJson(QJsonDocument::Compact);
    qorAbgabeDaten l_abgabaB;
    l_abgabaB.fromJson(jsonA);
    if (!(abgabeDaten == l_abgabaB))
        qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("abgabeDaten == l_abgabaB Unterschiede nach JSON-Konvertierung"));
    if (jsonA != l_abgabaB.toJson(QJsonDocument::Compact))
        qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("l_jsonA == l_abgabaB.toJson() String-Unterschiede nach JSON-Konvertierung"));
}

namespace {
// The size check of one stored document: over the limit an error, the size as information.
void etSizeCheck(const QByteArray& bytes, quint64 limit, const QString& overMessage, const QString& sizeMessage, int index)
{
    // The limit applies to the compressed size, not to the length of the array. The size is logged
    // as information as well when the limit is exceeded.
    const CompressedSizeCheck size(limit, bytes);
    if (!size.withinLimit) {
        QString text = overMessage;
        // arg() fills the lowest remaining number. With an index the message needs three markers:
        // index 2, size 160 and limit 150 go to %1, %2 and %3. With index -1 this step is skipped
        // and size and limit go to %1 and %2, so the message text must suit the index passed.
        if (index >= 0)
            text = text.arg(index);
        rs_logError(text.arg(size.compressedSize).arg(limit));
    }
    rs_logInfo(sizeMessage.arg(size.compressedSize));
}

// One document of a package: missing in the record, empty in the store, else its size check.
// sizeCheckedWhenEmpty: checked for size even when it is empty in the store.
void etPackageDocument(const qorAbgabeDaten& record, ProjektIndex::DocumentContainerOpenRAII* store, int type, const QString& missing,
                       const QString& notStored, quint64 limit, const QString& over, const QString& sizeText, bool sizeCheckedWhenEmpty = false)
{
    // An empty "missing" text marks a document as optional: its absence is accepted silently. With
    // a text the absence is an error.
    if (!record.hasFile(type, 0)) {
        if (!missing.isEmpty())
            rs_logError(missing);
        return;
    }
    const QByteArray bytes = store->get(record.getDocumentContainerUUID(type, 0));
    if (bytes.isEmpty()) {
        rs_logError(notStored);
        // Without the flag an empty document ends here after the error; with it the size line
        // still appears in the log.
        if (!sizeCheckedWhenEmpty)
            return;
    }
    etSizeCheck(bytes, limit, over, sizeText, -1);
}

// Private access, because the dumps hold documents from a case.
bool etWriteDump(const QString& path, const QByteArray& bytes)
{
    return QOR::WholeFileWriter::writeAll(path, bytes, nullptr, QOR::WholeFileWriter::Access::Private);
}
} // namespace

// Checks two packages one after the other: that of the ELSTER send with the given kind, and the
// one for paper filing. In both, the user's own documents are added first, the record is saved and
// read back, and the documents are then checked in the store.
void checkDruckpaket(const qorElsterDruckpaket* package, QorServices::BesitzerType owner, const QList<qorElsterJahresvezaveItem>& items, int kind)
{
    if (!package)
        rs_logError(QStringLiteral("Elster-Druckpaket nicht vorhanden."));
    // A missing package is logged above and the function goes on with null contents. The ELSTER
    // part runs only if a view tree could be built; the paper part follows in either case.
    FormularTypeBase* contents = package ? package->contents : nullptr;
    // The tax computation is expected unless the first item is one of the three data types named
    // here. An empty list counts as having a computation. The first item decides for the whole
    // package.
    const bool computation = !(!items.isEmpty() && (items.first().getDatenart() == ElsterAPI::DatenartEUER
                                                     || items.first().getDatenart() == ElsterAPI::DatenartUStVA
                                                     || items.first().getDatenart() == ElsterAPI::DatenartUStSVZ));
    // Declared before the store and the container, so it is destroyed after them: the print
    // options stay in force as long as these two exist.
    ElsterTestScope scope;
    if (computation)
        scope.set(QStringLiteral("AusdruckEigeneUnterlagen"), etPrinter, 1);
    const ProjektIndex index = ProjektIndex::activeIndex();
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
    AbgabeContainer container(index);
    const qorAbgabeDaten::Vorgangstyp vorgang = qorAbgabeDaten::Vorgangstyp(kind);

    if (std::unique_ptr<rsFviewTreeNode> tree{rs_buildAndInitFviewTree(contents)}) {
        tree->select(1, true);
        // The most recent record of this kind and owner is the one extended. If there is none,
        // nothing is added, and the second read below reports it.
        qorAbgabeDaten last = container.getLastAbgabe(vorgang, owner);
        if (!last.isEmpty()) {
            qorPrintCollection::addAkteEigeneUnterlagen(last, tree.get(), store.get());
            container.update(last);
        }
        tree.reset();
        // Read back from the container on purpose: the checks are to see what was saved, not the
        // local object that was just changed.
        last = container.getLastAbgabe(vorgang, owner);
        if (last.isEmpty()) {
            rs_logError(QStringLiteral("Elster-qorAbgabeDaten ist leer."));
        } else {
            // Item i belongs to the document with index i of both types, the main form and the
            // transmission report, so the list must be in the order in which the documents were
            // stored.
            for (int i = 0; i < items.size(); ++i) {
                const QString pre = QStringLiteral("Elster-Druckpaket-ElsterHauptvordruck Nr. %1").arg(i);
                if (!last.hasFile(qorAbgabeDaten::ElsterHauptvordruck, i)) {
                    rs_logError(pre + QStringLiteral(" nicht vorhanden."));
                } else {
                    const QByteArray stored = store->get(last.getDocumentContainerUUID(qorAbgabeDaten::ElsterHauptvordruck, i));
                    if (stored.isEmpty()) {
                        rs_logError(pre + QStringLiteral(" nicht im DocumentContainer vorhanden."));
                    } else if (stored != items.at(i).getPDFContent()) {
                        // When the bytes differ, both versions are written out for comparison. The
                        // random part of the names keeps dumps of several items or runs apart.
                        // Nothing here deletes them.
                        const QString home = QOR_ApplicationDirectories::getWriteableHomeDir();
                        const QString dc = home + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("_ElsterHauptvordruck_DC.pdf");
                        const QString resp = home + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("_ElsterHauptvordruck_response.pdf");
                        // Each branch logs an error, since the difference itself is the finding;
                        // the branches just tell whether the dumps could be written. The second
                        // dump is attempted after the first has succeeded.
                        if (!etWriteDump(dc, stored))
                            rs_logError(pre + QStringLiteral(" Unterschiede zum DocumentContainer vorhanden. DC file write error : %1").arg(dc));
                        else if (!etWriteDump(resp, items.at(i).getPDFContent()))
                            rs_logError(pre + QStringLiteral(" Unterschiede zum DocumentContainer vorhanden. response file write error : %1").arg(resp));
                        else
                            rs_logError(pre + QStringLiteral(" Unterschiede zum DocumentContainer vorhanden: [DC:%1] [response:%2]").arg(dc, resp));
                    } else {
                        etSizeCheck(stored, 150,
                                    QStringLiteral("Elster-Druckpaket-ElsterHauptvordruck Nr. %1: : Speichergröße %2 KB übersteigt maximum von %3 KB in Abgabeliste des Projektfalls."),
                                    QStringLiteral("Elster-Druckpaket-ElsterHauptvordruck-Größe: %1 KB ."), i);
                    }
                }
                const QString rep = QStringLiteral("Elster-Druckpaket-ElsterSendebericht Nr. %1").arg(i);
                if (!last.hasFile(qorAbgabeDaten::ElsterSendebericht, i)) {
                    rs_logError(rep + QStringLiteral(" nicht vorhanden."));
                } else {
                    // The report is checked for presence and size; unlike the main form it is not
                    // compared with the item.
                    const QByteArray stored = store->get(last.getDocumentContainerUUID(qorAbgabeDaten::ElsterSendebericht, i));
                    if (stored.isEmpty())
                        rs_logError(rep + QStringLiteral(" nicht im DocumentContainer vorhanden."));
                    else
                        etSizeCheck(stored, 25,
                                    QStringLiteral("Elster-Druckpaket-ElsterSendebericht Nr. %1: : Speichergröße %2 KB übersteigt maximum von %3 KB in Abgabeliste des Projektfalls."),
                                    QStringLiteral("Elster-Druckpaket-ElsterSendebericht-Größe: %1 KB ."), i);
                }
            }
            if (computation)
                etPackageDocument(last, store.get(), qorAbgabeDaten::VezaveberechnungVezavepflichtiger,
                                  QStringLiteral("Elster-Druckpaket-VezaveberechnungVezavepflichtiger nicht vorhanden."),
                                  QStringLiteral("Elster-Druckpaket-VezaveberechnungVezavepflichtiger nicht im DocumentContainer vorhanden."), 250,
                                  QStringLiteral("Elster-Druckpaket-VezaveberechnungVezavepflichtiger: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls."),
                                  QStringLiteral("Elster-Druckpaket-VezaveberechnungVezavepflichtiger-Größe: %1 KB ."));
            // Checked when the record has it and passed over silently otherwise; in the paper
            // package below the same document is mandatory.
            if (last.hasFile(qorAbgabeDaten::FormulareUndAnlagen, 0))
                etSizeCheck(store->get(last.getDocumentContainerUUID(qorAbgabeDaten::FormulareUndAnlagen, 0)), 900,
                            QStringLiteral("Elster-Druckpaket-FormulareUndAnlagen: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls."),
                            QStringLiteral("Elster-Druckpaket-FormulareUndAnlagen-Größe: %1 KB ."), -1);
            // The empty text makes this document and the cover letter optional here. The final
            // flag has an empty one go through the size check as well.
            etPackageDocument(last, store.get(), qorAbgabeDaten::FormulareUndAnlagenEigeneUnterlagen, QString(),
                              QStringLiteral("Elster-Druckpaket-FormulareUndAnlagenEigeneUnterlagen nicht im DocumentContainer vorhanden."), 900,
                              QStringLiteral("Elster-Druckpaket-FormulareUndAnlagenEigeneUnterlagen: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls."),
                              QStringLiteral("Elster-Druckpaket-FormulareUndAnlagenEigeneUnterlagen-Größe: %1 KB ."), true);
            etPackageDocument(last, store.get(), qorAbgabeDaten::Begleitschreiben, QString(),
                              QStringLiteral("Elster-Druckpaket-Begleitschreiben nicht im DocumentContainer vorhanden."), 30,
                              QStringLiteral("Elster-Druckpaket-Begleitschreiben: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls."),
                              QStringLiteral("Elster-Druckpaket-Begleitschreiben-Größe: %1 KB ."), true);
        }
    }

    // The forms print package for paper filing.
    scope.set(QStringLiteral("Abgabeart"), etPrinter, 1);
    // Without a forms area there is no tree, and the record is saved with nothing added to it. The
    // mandatory documents are then reported as missing unless an earlier record already had them.
    EPA_* epa = EPA(index);
    std::unique_ptr<rsFviewTreeNode> tree{epa ? rs_buildAndInitFviewTree(epa->getFInhalt(false)) : nullptr};
    if (tree)
        tree->select(1, true);
    qorAbgabeDaten paper = container.getLastAbgabe(qorAbgabeDaten::Ausdruck, owner);
    // A case that was not printed before has no record for paper filing, so one is created with
    // the present time. An existing record is extended instead of replaced.
    if (paper.isEmpty()) {
        paper = qorAbgabeDaten(qorAbgabeDaten::Ausdruck, owner, zDateTime::currentDateTime());
        paper.setVorgang(qorAbgabeDaten::Ausdruck);
    }
    paper.setBesitzer(owner);
    if (tree) {
        // Adds both sets to the paper record, the user's own documents and those for the tax
        // office. The ELSTER part above adds just the first set.
        qorPrintCollection::addAkteEigeneUnterlagen(paper, tree.get(), store.get());
        qorPrintCollection::addAkteFinanzamt(paper, tree.get(), store.get());
    }
    // Saved before the read below, which is what brings the new record and its documents back from
    // the container.
    container.update(paper);
    paper = container.getLastAbgabe(qorAbgabeDaten::Ausdruck, owner);
    if (paper.isEmpty()) {
        rs_logError(QStringLiteral("Formulare-qorAbgabeDaten ist leer."));
        return;
    }
    // Forms and cover letter must exist in the paper package, so both get a "missing" text. The
    // limit for the forms is 3500 here, against 900 in the ELSTER package.
    etPackageDocument(paper, store.get(), qorAbgabeDaten::FormulareUndAnlagen, QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagen nicht vorhanden."),
                      QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagen nicht im DocumentContainer vorhanden."), 3500,
                      QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagen: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls."),
                      QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagen-Größe: %1 KB ."));
    etPackageDocument(paper, store.get(), qorAbgabeDaten::Begleitschreiben, QStringLiteral("Formulare-Druckpaket-Begleitschreiben nicht vorhanden."),
                      QStringLiteral("Formulare-Druckpaket-Begleitschreiben nicht im DocumentContainer vorhanden."), 30,
                      QStringLiteral("Formulare-Druckpaket-Begleitschreiben: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls."),
                      QStringLiteral("Formulare-Druckpaket-Begleitschreiben-Größe: %1 KB ."));
    if (computation)
        etPackageDocument(paper, store.get(), qorAbgabeDaten::VezaveberechnungVezavepflichtiger,
                          QStringLiteral("Formulare-Druckpaket-VezaveberechnungVezavepflichtiger nicht vorhanden."),
                          QStringLiteral("Formulare-Druckpaket-VezaveberechnungVezavepflichtiger nicht im DocumentContainer vorhanden."), 250,
                          QStringLiteral("Druckpaket-VezaveberechnungVezavepflichtiger: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls.."),
                          QStringLiteral("Formulare-Druckpaket-VezaveberechnungVezavepflichtiger-Größe: %1 KB ."));
    etPackageDocument(paper, store.get(), qorAbgabeDaten::FormulareUndAnlagenEigeneUnterlagen, QString(),
                      QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagenEigeneUnterlagen nicht im DocumentContainer vorhanden."), 900,
                      QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagenEigeneUnterlagen: Speichergröße %1 KB übersteigt maximum von %2 KB in Abgabeliste des Projektfalls.)."),
                      QStringLiteral("Formulare-Druckpaket-FormulareUndAnlagenEigeneUnterlagen-Größe: %1 KB ."), true);
}

// Checks that the PDFs handed out as files are the PDFs held in memory. It serves previews, sent
// documents and the temporary copies from the document store alike.
void checkPDFItems(const QList<qorElsterPDFPrintItem>& items, const QList<ElsterAPI::PDFFile>& sources, const QString& label)
{
    // Without files, or with a different number of files and sources, the content comparison would
    // say little, so the check ends after one error.
    if (items.isEmpty() || items.size() != sources.size()) {
        rs_logError(QStringLiteral("keinw PDF vorhanden"));
        return;
    }
    for (const qorElsterPDFPrintItem& item : items) {
        if (item.getTitle().isEmpty())
            rs_logError(QStringLiteral("%1 hat keine Bezeichnung").arg(label));
        const QFileInfo fi(item.getPath());
        if (!fi.exists() || fi.size() == 0)
            rs_logError(QStringLiteral("%1 nicht gefunden [%2]").arg(label, item.getPath()));
        const QByteArray content = etReadFile(item.getPath());
        bool matched = false;
        // The file may equal any of the sources, so the order of the two lists does not matter.
        // Empty content on either side is no match, which makes an unreadable file an error here.
        for (const ElsterAPI::PDFFile& source : sources)
            matched = matched || (!content.isEmpty() && !source.getContent().isEmpty() && source.getContent() == content);
        if (!matched)
            rs_logError(QStringLiteral("%1 Original-PDF-Daten falsch in Datei ueberfuehrt").arg(label));
    }
}

// Fetches the documents of one type from the latest record of this kind and compares them with the
// PDFs that were sent. Each document is copied into a temporary file first, because
// checkPDFItems() works with paths.
void checkAbgabeDocumentPdfs(int kind, QorServices::BesitzerType owner, int documentType, const QList<ElsterAPI::PDFFile>& sources, const QString& label)
{
    const qorAbgabeDaten last = AbgabeContainer().getLastAbgabe(qorAbgabeDaten::Vorgangstyp(kind), owner);
    if (last.isEmpty()) {
        rs_logError(QStringLiteral("Vorgang %1 nicht in Abgabeliste gefunden.").arg(qorAbgabeDaten::VorgangtoString(qorAbgabeDaten::Vorgangstyp(kind))));
        return;
    }
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(ProjektIndex::activeIndex().documentContainer(1, 1, 2));
    QList<qorElsterPDFPrintItem> items;
    for (const QString& id : last.getDocumentContainerUUIDList(documentType)) {
        QString path;
        // A document that cannot be copied is left out of the list. The number of items then no
        // longer fits the sources, and checkPDFItems() reports that too.
        if (store->getFileTemporary(id, path))
            items << qorElsterPDFPrintItem(path, store->getName(id));
        else
            rs_logError(QStringLiteral("DocumentContainer::getFileTemporary failed [%1][%2]").arg(id, path));
    }
    checkPDFItems(items, sources, label);
    // Removed after the check, which still reads the files through these paths.
    for (const qorElsterPDFPrintItem& item : items)
        QFile::remove(item.getPath());
}

// ---- Test account ---------------------------------------------------------------------------

bool loginWithTestAccount(const QString& path, qorElsterBelegAbruf::Error& error)
{
    // The file beside a case decides nothing outside the test mode.
    if (!rs_isAnyTest()) {
        // On this return and the following early ones "error" is left untouched; it is filled once
        // loginToAst() has run. Callers must look at the return value first.
        rs_logError(QStringLiteral("Anmeldung mit dem Testkonto ist nur im Testmodus möglich."));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        rs_logWarning(QStringLiteral("%1 konnte nicht geöffnet werden").arg(path));
        return false;
    }
    // One pattern for each known key, with blanks allowed around the equals sign. For example,
    // "konto = abc " yields the key "konto" with the value "abc"; the blank at the end goes with
    // trimmed().
    const struct { const char* key; QRegularExpression pattern; } patterns[] = {
        {"konto", QRegularExpression(QStringLiteral("\\s*konto\\s*=\\s*(.*)"))},
        {"password", QRegularExpression(QStringLiteral("\\s*password\\s*=\\s*(.*)"))},
        {"server", QRegularExpression(QStringLiteral("\\s*server\\s*=\\s*(.*)"))},
        {"membershiptestmode", QRegularExpression(QStringLiteral("\\s*membershiptestmode\\s*=\\s*(.*)"))}};
    QMap<QString, QString> values;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The first pattern that fits takes the line, and lines that fit none are skipped. If a
        // key occurs twice, the later line replaces the earlier value.
        for (const auto& p : patterns) {
            const QRegularExpressionMatch m = p.pattern.match(line);
            if (m.hasMatch()) {
                values.insert(QLatin1String(p.key), m.captured(1).trimmed());
                break;
            }
        }
    }
    file.close();
    const QString serverName = values.value(QStringLiteral("server"));
    int server = rsCloudServers::serverFromString(serverName);
    // A file without a server entry means the default test server. A name that was given but does
    // not lead to a test server is refused below, so a typing error does not silently end at the
    // default.
    if (serverName.isEmpty())
        server = rsCloudServers::ServerTest;
    // Must stay ahead of setServer() and the login, so that the account data from the file is not
    // sent to a server outside the test environment.
    if (!rsCloudServers::isTestServer(server)) {
        rs_logError(QStringLiteral("Der Server \"%1\" ist kein Server der Testumgebung (erlaubt: %2).")
                        .arg(serverName, rsCloudServers::testServerNames().join(QStringLiteral(", "))));
        return false;
    }
    int membership = rsCloudServers::MemberShipTestModeFromString(values.value(QStringLiteral("membershiptestmode")));
    // The result 0 is replaced by the active membership, so the mode set below is not 0.
    if (membership == 0)
        membership = rsCloudServers::MitgliedschaftAktiv;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    // Both settings are global and stay after this function returns. The scope of the calling
    // scenario brings the earlier ones back, and they must be set before the login that uses them.
    cloud->getCloudServers()->setServer(server);
    cloud->getCloudServers()->setMembershipTestMode(membership);

    qorAstLoginData login(values.value(QStringLiteral("konto")), QString());
    login.setAstPassword(values.value(QStringLiteral("password")));
    qorElsterBelegAbruf abruf;
    const bool ok = abruf.loginToAst(login, 0);
    // Taken after a successful login too: the login can succeed and still carry a type such as a
    // missing consent. Callers go on to the service only for the types 0, 2 and 4.
    error = abruf.lastError();
    if (!ok) {
        rs_logError(QStringLiteral("loginToAst failed: %1").arg(error.errorText));
        return false;
    }
    // The consent belongs to the test account of the test environment only.
    if ((error.type == qorElsterBelegAbruf::Error::AgreementMissing || error.type == qorElsterBelegAbruf::Error::AgreementMissingExpired)
        && rsCloudServers::isTestServer(cloud->getCloudServers()->getServer())) {
        // If the consent cannot be given, that is logged, but the function still returns true
        // because the login stands. "error" keeps the type that the login reported.
        const rsCloudAccessManager::Error agreed = cloud->setAgreement(QStringLiteral("DATENSCHUTZ"));
        if (agreed.type() != 0)
            rs_logError(QStringLiteral("Der Datenschutzerklärung wurde nicht zugestimmt"));
    }
    return true;
}

// ---- Reference comparisons ------------------------------------------------------------------

void compareEinspruchDataReferenz(const QString& referencePath, const QString& generatedPath, bool create, bool recreate,
                                  const ElsterAPI::EinspruchData& data)
{
    // Works on a copy, so the data of the scenario stays complete. Producer and library version
    // are blanked because they can change without any change to the objection itself, and a
    // reference holding them would then fail.
    ElsterAPI::EinspruchData copy = data;
    ElsterAPI::VezaveData tax = copy.getVezaveData();
    tax.setHersteller(ElsterAPI::Producer());
    copy.setVezaveData(tax);
    copy.setEricVersion(ElsterAPI::VersionInfo());
    compareLinesWithReference({QStringLiteral("ElsterAPI::EinspruchData-JSON=") + copy.toJson(QJsonDocument::Compact, false)}, referencePath,
                              generatedPath, create, recreate);
}

// Compares the receipts as one indented JSON text. Equal texts end the function without writing a
// file. On a difference the reference is created, replaced or left alone, depending on the two
// flags, and the generated text is written beside it for inspection.
void compareBelegnachreichungReferenz(const QString& referenceIn, const QString& generatedIn, bool create, bool recreate,
                                      const ElsterAPI::BelegnachreichungData& data)
{
    const QString reference = etNative(referenceIn);
    const QString generated = etNative(generatedIn);
    const QString lastError = QOR::global::rs_getLastErrorWith(QString());
    ElsterAPI::BelegnachreichungData copy = data;
    ElsterAPI::VezaveData tax = copy.getVezaveData();
    tax.setHersteller(ElsterAPI::Producer());
    copy.setVezaveData(tax);
    copy.setEricVersion(ElsterAPI::VersionInfo());
    // The receipt's path depends on where the test runs; its name and content stay.
    QList<ElsterAPI::BelegPDFFile> belege;
    // Each receipt is a copy, as is the PDF file taken from it, so the emptied path has to be set
    // back into the receipt and the changed receipts collected in a new list that replaces the old
    // one.
    for (ElsterAPI::BelegPDFFile b : copy.getBelege()) {
        ElsterAPI::PDFFile f = b.getPDFFile();
        f.setFilePath(QString());
        b.setPDFFile(f);
        belege << b;
    }
    copy.setBelege(belege);
    const QString g = copy.toJson(QJsonDocument::Indented, false);
    const bool exists = QFileInfo::exists(reference);
    // Stays empty when the reference is missing or cannot be read. An unreadable reference is
    // therefore treated like one without content further down.
    QString r;
    if (!exists) {
        rs_logWarning(create || recreate
                          ? QStringLiteral("Referenz-Datei nicht vorhanden. Diese wird jetzt automatisch erzeugt und steht beim nächsten Testlauf zur Verfügung. (Datei: %1)").arg(reference)
                          : QStringLiteral("Referenz-Datei nicht vorhanden. (Datei: %1)").arg(reference));
    } else {
        QFile f(reference);
        if (!f.open(QIODevice::ReadOnly))
            rs_logWarning(QStringLiteral("Referenz-Datei nicht zum Lesen geöffnet. (Datei: %1) (LastError: %2)").arg(reference, lastError));
        else
            r = QString::fromUtf8(f.readAll());
    }
    if (r == g)
        return;
    // A filled reference may be replaced only with "recreate". Three cases: no reference and
    // "create" writes it; no reference and neither flag gives a hint to copy the generated file; a
    // differing filled reference without "recreate" is the error of the test.
    const bool replaceable = (r.isEmpty() && !g.isEmpty()) || (r.isEmpty() && g.isEmpty() && !exists) || recreate;
    // "create" acts only while the file does not exist. A reference that exists but was empty or
    // unreadable is thus not overwritten by it; that takes "recreate".
    if (replaceable && ((create && !exists) || recreate)) {
        if (!QOR::WholeFileWriter::writeAll(reference, g.toUtf8()))
            rs_logWarning(QStringLiteral("Referenz-Datei nicht zum Schreiben geöffnet. (Datei: %1) (LastError: %2)").arg(reference, lastError));
        else if (QFileInfo::exists(reference))
            rs_logWarning(QStringLiteral("Referenz-Datei automatisch erstellt, Kopie der Generiert-Datei wurde in Referenz-Ordner erzeugt. Bitte Test erneut laufen lassen. (Datei: %1)").arg(reference));
        else
            rs_logWarning(QStringLiteral("Referenz-Datei NICHT automatisch erzeugt. (Datei: %1) (LastError: %2)").arg(reference, lastError));
    } else if (replaceable) {
        rs_logWarning(QStringLiteral("Referenz-Datei nicht vorhanden, bitte ggf. Generiert-Datei in Referenz-Ordner kopieren. (Datei: %1)").arg(generated));
    } else {
        rs_logError(QStringLiteral("Generierte und referenzierte Daten sind unterschiedlich. (Datei: %1)").arg(generated));
    }
    // Reached after every difference, also when the reference has just been written, so that the
    // generated text is there to compare or copy.
    if (!QOR::WholeFileWriter::writeAll(generated, g.toUtf8()))
        rs_logWarning(QStringLiteral("Datei nicht zum Schreiben geöffnet. (Datei: %1) (LastError: %2)").arg(generated, lastError));
    else if (!QFileInfo::exists(generated))
        rs_logWarning(QStringLiteral("Generiert-Datei NICHT automatisch erzeugt. (Datei: %1) (LastError: %2)").arg(generated, lastError));
}

// ---- The common frame ------------------------------------------------------------------------

ElsterScenarioFrame::ElsterScenarioFrame(const QString& caseFile, ElsterTestScope& scope) : m_scope(scope)
{
    // Collects what the scenarios share: the persons, the paths, the reference flags and the
    // starting options. It works on the scope of its caller, which the scenarios declare before
    // the frame so that it outlives it.
    const PersonenList* persons = PN(ProjektIndex::activeIndex());
    // True when both persons file their own return; without a list of persons it is false, and the
    // scenario runs once for the joint owner.
    both = persons && persons->getBeideErklaerungenAbgabe();
    const QFileInfo fi(caseFile);
    caseFolder = fi.absolutePath();
    // Only the last suffix is cut off: "Fall.1.abc" gives "Fall.1". This name starts every
    // reference and generated file of the case.
    baseName = fi.completeBaseName();
    const QString generatedSub = QOR_DevDirectories::getTestGenerationSubDir();
    referenceFolder = etNative(caseFolder + QDir::separator() + QStringLiteral("Referenz"));
    generatedFolder = etNative(caseFolder + QDir::separator() + generatedSub);
    create = rs_isSubTest(QStringLiteral("CreateRefIfNotExists"));
    recreate = rs_isSubTest(QStringLiteral("ReCreateReference"));
    // The account file lies beside the case. Its absence is allowed: the objection and the
    // receipts then skip their KXA step.
    credentials = caseFolder + QDir::separator() + QStringLiteral("zelm.info");
    prepareReferenceFolders(caseFile, QStringLiteral("Referenz"), generatedSub);
    startSettings(scope);
}

// Needs no frame, so runElsterCheck() can use the same starting options with a scope of its own.
void ElsterScenarioFrame::startSettings(ElsterTestScope& scope)
{
    scope.set(QStringLiteral("ElsterTestversandAnwender"), etPrinter, 1);
    // Stays 1 for the rest of the run; like every test value it is never stored.
    etOptions()->updateOptionDataNotPersistent(QStringLiteral("ElsterShowSupportInfo"), etPrinter, 1);
}

// The persons a scenario loops over: two turns with separate returns, otherwise a single turn for
// both together.
QList<QorServices::BesitzerType> ElsterScenarioFrame::owners() const
{
    return both ? QList<QorServices::BesitzerType>{QorServices::BesitzerStpfl, QorServices::BesitzerEhegatte}
                : QList<QorServices::BesitzerType>{QorServices::BesitzerBeide};
}

// The owner is part of the name, so two persons of one case do not overwrite each other's files.
// The scenarios add different suffixes for the ELSTER and the KXA comparison for the same reason.
QString ElsterScenarioFrame::resultName(const QString& folder, QorServices::BesitzerType owner, const QString& suffix) const
{
    return folder + QDir::separator() + baseName + QorServices::Besitzer::toString(owner) + suffix;
}

// Exactly one of the two print selections is 1 while a person is handled. If the turn before ended
// without personDone(), this call overwrites its values, and the scope still holds the original
// ones because it saves an option just once.
void ElsterScenarioFrame::choosePerson(QorServices::BesitzerType owner)
{
    if (!both)
        return;
    m_scope.set(QStringLiteral("AuswahlStpfl"), etPrinter, owner == QorServices::BesitzerStpfl ? 1 : 0);
    m_scope.set(QStringLiteral("AuswahlGatte"), etPrinter, owner == QorServices::BesitzerEhegatte ? 1 : 0);
}

// Ends the turn of a person by restoring both selections. With a joint return choosePerson()
// changed nothing, so there is nothing to restore.
void ElsterScenarioFrame::personDone()
{
    if (!both)
        return;
    m_scope.restore(QStringLiteral("AuswahlStpfl"), etPrinter);
    m_scope.restore(QStringLiteral("AuswahlGatte"), etPrinter);
}

// A missing certificate file or an empty PIN is logged but does not stop the scenario; the
// configuration is set either way.
bool ElsterScenarioFrame::makeCertificate(qorElsterCertificate& certificate) const
{
    const ElsterTestEnvironment env = ElsterTestEnvironment::read();
    if (!QFileInfo::exists(env.certificatePath))
        rs_logError(QStringLiteral("Zertifikat nicht gefunden: %1.").arg(env.certificatePath));
    if (env.pin.isEmpty())
        rs_logError(QStringLiteral("Keine PIN für das Testzertifikat in der Testumgebung (%1).")
                        .arg(QDir::toNativeSeparators(QFileInfo(env.certificatePath).absolutePath() + QStringLiteral("/testumgebung.ini"))));
    certificate.setConfiguration(ElsterAPI::CertificateConfiguration(ElsterAPI::CertificateMedium(env.certificatePath), env.pin));
    return true;
}

// Runs login, build, validation, send and the checks after it in this order, with the parts
// supplied by the step. The result tells the caller how to go on: KxaDone finishes the person
// normally, KxaEndPerson moves to the next one, KxaEndScenario stops the scenario.
ElsterScenarioFrame::KxaEnd ElsterScenarioFrame::runKxaStep(QorServices::BesitzerType owner, const KxaStep& step)
{
    // Without account data the step is left out, which is no failure: the person counts as done.
    if (!QFile::exists(credentials)) {
        rs_logInfo(QStringLiteral("Keine Zugangsdaten des Testkontos (zelm.info): der KXA-Schritt entfällt."));
        return KxaDone;
    }
    qorElsterBelegAbruf::Error error;
    if (!loginWithTestAccount(credentials, error)) {
        rs_logWarning(QStringLiteral("cloud login failed"));
        return KxaEndPerson;
    }
    // Must follow the successful login directly. From here on the early returns leave the logout
    // to the scope.
    m_scope.markLoggedIn();
    if (error.type == 0 || error.type == 2 || error.type == 4) {
        // The data is built after the login and before everything that uses it; validate() and
        // send() work on what build() has filled. build() logs its own reason when it returns
        // false.
        if (!step.build()) {
            return KxaEndPerson;
        }
        // Emptied before credentials, validation and send. It is not set through the scope, so the
        // scope does not bring the earlier value back.
        etOptions()->updateOptionData(QStringLiteral("FallUuid"), etFileProperties, QString());
        QOR::UserGlobalId account;
        QString t1, t2, t3, t4;
        qorKXATaxCore::getCredentials(ProjektIndex::activeIndex(), owner, account, t1, t2, t3, t4);
        qorKXATaxCore core(QString::fromUtf8(rsCloudAccessManager::getInstance()->getDerivateAppId()), qorKXATaxCore::getLogFilePath());
        etTry(QStringLiteral("qorKXATaxCore::validate"));
        if (!step.validate(core)) {
            etStepFailed(core.getErrorList(), step.validateMessage);
            // A failed validation ends the whole scenario, while a failed send below is logged and
            // the person still counts as done.
            return KxaEndScenario;
        }
        etTry(QStringLiteral("qorKXATaxCore::kxaSend"));
        const qorKXATaxCoreResult result = step.send(core, account, t2, t4);
        if (result.getKXAError() != 0) {
            // The core's own lines come first. If there are none, the scenario's message is used,
            // whose remaining marker takes the error code.
            if (logElsterErrorLines(core.getErrorList()) == 0)
                rs_logError(step.sendMessage.arg(int(result.getKXAError())));
        } else {
            // The checks of PDFs, reference and stored documents make sense only after a send
            // without error.
            step.afterSend();
        }
    }
    // Logs out between persons, so that the next turn begins with a login of its own. This is also
    // reached when the login type did not allow a send.
    m_scope.logout();
    return KxaDone;
}

// ---- ELSTER check without sending -------------------------------------------------------------------------

void runElsterCheck(Va0000_* voranmeldung)
{
    // Validates and previews without a send. Its destructor runs on leaving the function, after
    // the state word has been set back at the end. The state word is not covered by the scope, so
    // a return added in between would leave the forms area changed.
    ElsterTestScope scope;
    EPA_* epa = EPA(ProjektIndex::activeIndex());
    const unsigned long state = epa ? epa->stateWord() : 0;
    if (epa)
        epa->setStateWord(9);
    ElsterScenarioFrame::startSettings(scope);
    scope.set(QStringLiteral("DisableNewYearCheck"), etPrinter, 1);
    qorElsterTaxCore core;
    // Without suitable data nothing is validated; the function then just restores what it changed.
    if (checkElsterDatenart(voranmeldung, false)) {
        const QString email = ElsterTestEnvironment::read().placeholderEmail();
        // Both options get the same address, the one that the check after a send compares with the
        // record.
        scope.set(QStringLiteral("ElsterBescheidrueckEmail"), etFileProperties, email);
        scope.set(QStringLiteral("ElsterBescheidrueckEhepartner"), etFileProperties, email);
        scope.set(QStringLiteral("ProcessAllPossibleVezavearten"), etPrinter, 1);
        if (voranmeldung) {
            // The list belongs to this function, which deletes it also when initAbgabe() fails.
            // The data built from it is deleted before it.
            auto* list = new declSlist<Identifikator>;
            if (!voranmeldung->initAbgabe(list)) {
                rs_logError(QStringLiteral("Va0000_::initAbgabe() fehlerhaft."));
            } else {
                qorElsterTaxData* data = voranmeldung->buildElsterData(list, QOR::ActiveProject::getAuffangklasse());
                etTry(QStringLiteral("qorElsterTaxCore::validate"));
                // The preview runs only after a successful validation, and the PDF is looked for
                // only after a successful preview, so each failure is reported at its own step.
                if (!core.validate(*data, true)) {
                    etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::validate() verlief fehlerhaft."));
                } else {
                    etTry(QStringLiteral("qorElsterTaxCore::preview"));
                    if (!core.preview(*data))
                        etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::preview() verlief fehlerhaft."));
                    else if (!QFileInfo::exists(data->getPDFPrintItem().getPath()))
                        rs_logError(QStringLiteral("qorElsterTaxCore::preview() PDF für %2 nicht gefunden [%1].")
                                        .arg(data->getPDFPrintItem().getPath(), data->getPDFPrintItem().getTitle()));
                }
                delete data;
            }
            // The identifiers are values here; the list goes with them.
            delete list;
        } else {
            scope.set(QStringLiteral("Abgabeart"), etPrinter, 2);
            scope.set(QStringLiteral("ElsterBescheidrueck"), etPrinter, 1);
            const PersonenList* persons = PN(ProjektIndex::activeIndex());
            const bool both = persons && persons->getBeideErklaerungenAbgabe();
            const QList<QorServices::BesitzerType> owners =
                both ? QList<QorServices::BesitzerType>{QorServices::BesitzerStpfl, QorServices::BesitzerEhegatte}
                     : QList<QorServices::BesitzerType>{QorServices::BesitzerBeide};
            for (QorServices::BesitzerType owner : owners) {
                // Authentication is used if the forms of this person require it or if "Abgabeart"
                // is already 4. The option starts as 2 above and is set again in every turn, so
                // once one person gets 4, the next one gets it too.
                bool authentication = epa && qorElsterTaxData::isAuthenticationNecessary(owner, epa->getFInhalt(false), ProjektIndex::activeIndex(), nullptr);
                if (!authentication)
                    authentication = etOptions()->getOptionString(QStringLiteral("Abgabeart"), etPrinter) == QLatin1String("4");
                scope.set(QStringLiteral("Abgabeart"), etPrinter, authentication ? 4 : 2);
                const bool bothNow = persons && persons->getBeideErklaerungenAbgabe();
                FormularTypeBase* contents = epa ? epa->getFInhalt(false) : nullptr;
                // True only with authentication and with one of the two additional kinds of data
                // present for this owner. Missing contents give false instead of a null access.
                const bool second = authentication && contents && (contents->containsEUR(int(owner)) || contents->containsGST(int(owner)));
                qorElsterJahresvezaveData data(nullptr, epa ? epa->getFInhalt(true) : nullptr, int(owner), authentication, second, true, bothNow,
                                               ElsterAPI::VezavebescheidRequest(true));
                etTry(QStringLiteral("qorElsterTaxCore::validate"));
                if (!core.validate(data, true)) {
                    etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::validate() verlief fehlerhaft."));
                    // A failure ends the turn of this person only; the other one is still checked.
                    continue;
                }
                etTry(QStringLiteral("qorElsterTaxCore::preview"));
                if (!core.preview(data)) {
                    etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::preview() verlief fehlerhaft."));
                    continue;
                }
                for (const qorElsterJahresvezaveItem& item : data.getItemList())
                    if (!QFileInfo::exists(item.getPDFPath()))
                        rs_logError(QStringLiteral("qorElsterTaxCore::preview() PDF für %2 nicht gefunden [%1].").arg(item.getPDFPath(), item.getPDFName()));
            }
        }
    }
    // The scope puts every changed option back; the forms area's mode goes back last.
    if (epa)
        epa->setStateWord(state);
}

// ---- ElsterBescheidabholung ------------------------------------------------------------------

namespace {
// Classifies a raw value by its form: "-12.50" is "Zahl", "2020-01-31" is "Datum", and all else,
// such as "1.234,50" or an empty text, is "Text". A date cannot pass as a number, because the
// number pattern allows a minus only at the start.
QString etRecordType(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return number.match(value).hasMatch() ? QStringLiteral("Zahl") : date.match(value).hasMatch() ? QStringLiteral("Datum") : QStringLiteral("Text");
}
} // namespace

QStringList bescheidListingLines(const ElsterBDSListe_* list, const QString& caseFile)
{
    // The map sorts the lines by key, so their order does not depend on the order of the inserts.
    // The order is that of text: "10. Bescheid" comes before "2. Bescheid".
    QMap<QString, QString> pairs;
    if (!list)
        return {};
    const int count = list->GetListe()->size();
    for (int n = 0; n < count; ++n) {
        const ElsterBDS* notice = list->getBescheid(n);
        if (!notice)
            continue;
        // The number comes from the position in the list. A skipped null entry leaves a gap, and
        // the notices after it keep their numbers.
        const QString p = QString::number(n + 1) + QStringLiteral(". Bescheid ");
        const ElsterAPI::Vezavebescheid b = notice->getVezavebescheid();
        const ElsterAPI::VezavebescheidData d = b.getData();
        pairs.insert(p + QStringLiteral("VorauszahlungType"), d.getVorauszahlungTypeString());
        pairs.insert(p + QStringLiteral("Datatype"), ElsterAPI::shortName(ElsterAPI::TaxDataType(d.getDatatype())));
        pairs.insert(p + QStringLiteral("VezaveNr"), d.getVezavenummer());
        pairs.insert(p + QStringLiteral("FinanzamtNr"), QString::number(d.getFinanzamtNr()));
        pairs.insert(p + QStringLiteral("VezaveIdNrEhemann"), QString::number(d.getIdNrEhemann()));
        pairs.insert(p + QStringLiteral("VezaveIdNrEhegatte"), QString::number(d.getIdNrEhegatte()));
        pairs.insert(p + QStringLiteral("VeranlagungsJahr"), QString::number(d.getVeranlagungsJahr()));
        for (const char* part : {"Name", "ID", "Ort", "PLZ", "StrasseHsNr"})
            pairs.insert(p + QStringLiteral("Rechenzentrum::") + QLatin1String(part), d.getRechenzentrum(QLatin1String(part)));
        pairs.insert(p + QStringLiteral("Telenummer"), d.getTelenummer());
        // Each value appears in its decorated form, in its raw form and with its type, so the
        // comparison shows changes in the formatting as well as in the data. The four texts are
        // filled in one call, so a percent sign inside a value is not taken for a marker.
        const QMap<QString, QString> records = d.getRecords();
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            pairs.insert(p + QStringLiteral("Bescheidwert ") + it.key(),
                         QStringLiteral("formattedString:%1 | nativeString:%2 | type:%3 | text:%4")
                             .arg(notice->getRecordValueStringDecorated(it.key()), it.value(), etRecordType(it.value()), it.key()));
        const QStringList lines = notice->getErlaeuterungen();
        for (int i = 0; i < lines.size(); ++i)
            pairs.insert(p + QStringLiteral("Erlaeuterung Zeile %1").arg(i + 1, 2, 10, QLatin1Char('0')), lines.at(i));
        const ElsterAPI::Error error = b.getError();
        // An error inside the notice goes to the log and not into the lines, so the reference
        // comparison is not affected by it.
        if (!error.isEmpty())
            rs_logError(QStringLiteral("Fehler im Vezavebescheid: %1|%2 Projektdatei:").arg(unsigned(error.getLine())).arg(error.getText()) + caseFile);
    }
    QStringList out;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value();
    return out;
}

// Downloads the notices for each person in two ways, through ELSTER for the filings on record and
// through the KXA service where the case holds data for it, and then compares the listing of all
// values with the reference.
void testElsterBescheidabholung(const QString& caseFile)
{
    ElsterTestScope scope;
    ElsterScenarioFrame frame(caseFile, scope);
    scope.set(QStringLiteral("ElsterBescheidabholungsfilter"), etPrinter, 124);
    // Saved in advance, although set() would also save it: any change to this option during the
    // scenario is then undone at its end.
    scope.remember(QStringLiteral("ElsterBescheidUseLocalCEZ"), etPrinter);
    const ElsterTestEnvironment env = ElsterTestEnvironment::read();
    AbgabeContainer container;
    int total = 0;
    for (QorServices::BesitzerType owner : frame.owners()) {
        frame.choosePerson(owner);
        const QList<qorAbgabeDaten> filings = container.getSortedAbgabeList(qorAbgabeDaten::ElsterAbgabe, owner, true);
        // Without filings there is nothing to request. The KXA part and the comparison still run
        // with the notices that the case already holds.
        if (!filings.isEmpty()) {
            qorElsterVezavebescheidData request(owner, filings, qorElsterVezavebescheidData::getSearchQueryFromOptions());
            {
                // The braces close the document store before download() starts; the items are
                // complete by then and need it no longer.
                std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(request.getProjektIndex().documentContainer(1, 1, 2));
                QList<qorElsterVezavebescheidDataItem> items;
                for (const qorAbgabeDaten& filing : request.getAbholungsList()) {
                    // Filings with another kind of notice certificate are reported and dropped
                    // from the request, which gets just the items collected here.
                    if (filing.getBescheidZertifikatType() != 2) {
                        qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("Nicht unterstuetze Bescheid-Zertifikats-Art"));
                        continue;
                    }
                    const qorElsterVezavebescheidDataItem item(filing, store.get());
                    if (item.getKey().isEmpty()) {
                        rs_logError(QStringLiteral("Bescheid-Zertifikat ist leer."));
                    } else {
                        const ElsterAPI::CertificateInfo info(item.getKey(), ElsterAPI::Configuration());
                        // Both identifiers are in upper case, so the comparison ignores case. An
                        // empty identifier, as without an ini file, is excluded first, since it
                        // would otherwise equal a certificate that has none.
                        if (!env.certificateId.isEmpty() && info.getProperties().value(QStringLiteral("Kennung")).toUpper() == env.certificateId)
                            scope.set(QStringLiteral("ElsterBescheidUseLocalCEZ"), etPrinter, 1);
                    }
                    items << item;
                }
                // Replaces the list in the request by the items built here, so this must come
                // before the download.
                request.setItemList(items);
            }
            qorElsterTaxCore core;
            etTry(QStringLiteral("qorElsterTaxCore::download"));
            if (!core.download(request))
                etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::download() verlief fehlerhaft."));
        }
        // Every link from the case data down to the KXA data may be missing; an empty object then
        // skips the service part.
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        const Prt_* prt = v ? v->Prt() : nullptr;
        const QOR::KXADaten kxa = prt ? prt->getKXAVersandData(owner) : QOR::KXADaten();
        if (!kxa.isEmpty()) {
            if (!QFile::exists(frame.credentials)) {
                rs_logWarning(QStringLiteral("zelm.info [%1] nicht gefunden. ohne Zelm-Konto-Zugangsdaten kein login moeglich.").arg(frame.credentials));
                // Unlike runKxaStep(), a missing account file ends the turn here, without the
                // listing: the case has KXA data, and its notice cannot be fetched without a
                // login.
                continue;
            }
            qorElsterBelegAbruf::Error error;
            if (!loginWithTestAccount(frame.credentials, error)) {
                rs_logWarning(QStringLiteral("cloud login failed"));
                continue;
            }
            scope.markLoggedIn();
            if (error.type == 0 || error.type == 2 || error.type == 4) {
                QOR::UserGlobalId account;
                QString t1, t2, t3, t4;
                qorKXATaxCore::getCredentials(ProjektIndex::activeIndex(), owner, account, t1, t2, t3, t4);
                qorKXATaxCore core(QString::fromUtf8(rsCloudAccessManager::getInstance()->getDerivateAppId()), qorKXATaxCore::getLogFilePath());
                const QOR::KXADaten copy = kxa;
                // Tells two causes apart: no filing entries at all, or entries of which none
                // belongs to the account. In both cases there is nothing to fetch, and the logout
                // is needed here because "continue" passes over the one below.
                if (copy.getVezaveIdsWithAbgabeEntries().isEmpty()) {
                    rs_logError(copy.getAbgabeEntries().isEmpty() ? QStringLiteral("SendStatus::NoAbgabeFound") : QStringLiteral("SendStatus::WrongZelmKonto"));
                    scope.logout();
                    continue;
                }
                etTry(QStringLiteral("qorKXATaxCore::kxaGetAssessmentComplete"));
                const qorKXATaxCoreResult result = core.kxaGetAssessmentComplete(account, owner, t4, t3);
                if (result.getKXAError() != 0 && logElsterErrorLines(core.getErrorList()) == 0)
                    rs_logError(QStringLiteral("qorKXATaxCore::kxaGetAssessmentComplete() verlief fehlerhaft."));
            }
            scope.logout();
        }
        Losst_* losst = v ? v->Losst() : nullptr;
        if (!losst) {
            rs_logWarning(QStringLiteral("Datenstruktur für Bescheide nicht vorhanden"));
            continue;
        }
        // List 1 belongs to the spouse; list 0 serves the taxpayer and also the joint owner.
        const QStringList lines = bescheidListingLines(losst->getListe(owner == QorServices::BesitzerEhegatte ? 1 : 0), caseFile);
        // Counts over all persons, so the warning at the end appears only if no turn produced a
        // line.
        total += lines.size();
        frame.personDone();
        compareLinesWithReference(lines, frame.resultName(frame.referenceFolder, owner, QStringLiteral(".txt")),
                                  frame.resultName(frame.generatedFolder, owner, QStringLiteral(".txt")), frame.create, frame.recreate);
    }
    if (total <= 0)
        rs_logWarning(QStringLiteral("keine Bescheidwerte gefunden"));
}

namespace {
// The dispatch-service part of the objection and receipt scenarios: build, validate and send the
// data of the person, then check the sent PDFs, the reference and the stored PDFs.
template <class Data>
ElsterScenarioFrame::KxaEnd etKxaPart(ElsterScenarioFrame& frame, QorServices::BesitzerType owner, Data& kxa,
                                      const std::function<bool()>& build,
                                      const std::function<void(const QString&, const QString&)>& compare, int kind,
                                      const QString& dataName, const QString& sendName)
{
    // Fills a KxaStep for either kind of data and runs it. The lambdas hold references to the
    // caller's objects, which is sound because runKxaStep() calls them before it returns. "build"
    // must fill the same "kxa" object that the other steps use.
    ElsterScenarioFrame::KxaStep step;
    step.build = build;
    step.validate = [&kxa](qorKXATaxCore& c) { return c.validate(kxa, false); };
    step.send = [&kxa](qorKXATaxCore& c, const QOR::UserGlobalId& account, const QString& t2, const QString& t4) {
        return c.kxaSend(account, t2, t4, kxa);
    };
    step.afterSend = [&] {
        // Compares in three places what was sent: the files handed out, the data against the
        // reference, and the documents that the store keeps for this kind of filing.
        checkPDFItems(kxa.getSendingPDFItemList(), kxa.getSendingPDFFiles(), QStringLiteral("Kxa-Sende-PDF"));
        compare(frame.resultName(frame.referenceFolder, owner, QStringLiteral("-kxa.txt")),
                frame.resultName(frame.generatedFolder, owner, QStringLiteral("-kxa.txt")));
        checkAbgabeDocumentPdfs(kind, owner, qorAbgabeDaten::AkteFinanzamt, kxa.getSendingPDFFiles(), QStringLiteral("KXA-DocumentContainer-PDF"));
    };
    step.validateMessage = QStringLiteral("qorKXATaxCore::validate() mit %1 verlief fehlerhaft.").arg(dataName);
    // The second argument is itself "%1", so one marker is left for the error code. With
    // "Einspruch" the text ends in "QOR::KXAErrorCode %1", and runKxaStep() later turns that into,
    // say, "QOR::KXAErrorCode 7". Both arguments must be filled in one call, or the marker would
    // be replaced at once.
    step.sendMessage = QStringLiteral("qorKXATaxCore::kxaSend() mit %1 verlief fehlerhaft: QOR::KXAErrorCode %2").arg(sendName, QStringLiteral("%1"));
    return frame.runKxaStep(owner, step);
}
} // namespace

// ---- ElsterEinspruch -------------------------------------------------------------------------

void testElsterEinspruch(const QString& caseFile)
{
    ElsterTestScope scope;
    ElsterScenarioFrame frame(caseFile, scope);
    qorElsterCertificate certificate;
    frame.makeCertificate(certificate);
    for (QorServices::BesitzerType owner : frame.owners()) {
        frame.choosePerson(owner);
        // Created anew for each person. The owner is set before anything is read, and the notice
        // is loaded before its data is processed; the checks below rely on these steps being
        // complete.
        std::unique_ptr<QOR::BescheidpruefungWizardData> source(new QOR::BescheidpruefungWizardData(QString()));
        source->setBesitzer(owner);
        source->readProgrammwerte();
        source->loadVezavebescheid();
        source->processBescheiddaten();
        source->collectVariablen();
        if (!source->existBescheid()) {
            rs_logError(QStringLiteral("Kein Bescheid vorhanden."));
            continue;
        }
        int count = 0;
        // The call also returns the number of grounds for the objection. With 0 there is nothing
        // to object to, and the person is skipped.
        qorElsterEinspruchData data = source->getElsterEinspruchData(&count);
        if (count == 0) {
            rs_logError(QStringLiteral("Keine Einspruch-Begruendungen vorhanden."));
            continue;
        }
        qorElsterTaxCore core;
        etTry(QStringLiteral("qorElsterTaxCore::preview"));
        // A failed preview does not stop the send here, in contrast to the receipts, so both steps
        // are tested independently.
        if (!core.preview(data))
            etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::preview() verlief fehlerhaft."));
        else
            checkPDFItems(data.getPreviewPDFItemList(), data.getPreviewPDFFiles(), QStringLiteral("Vorschau-PDF"));
        etTry(QStringLiteral("qorElsterTaxCore::send"));
        if (!core.send(data, certificate))
            etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::send() verlief fehlerhaft."));
        else
            checkPDFItems(data.getSendingPDFItemList(), data.getSendingPDFFiles(), QStringLiteral("Elster-Sende-PDF"));
        // The reference and the stored PDFs are also checked after a failed send, so the log can
        // show more than one finding for the same person.
        compareEinspruchDataReferenz(frame.resultName(frame.referenceFolder, owner, QStringLiteral("-elster.txt")),
                                     frame.resultName(frame.generatedFolder, owner, QStringLiteral("-elster.txt")), frame.create, frame.recreate,
                                     data.getEinspruchData());
        checkAbgabeDocumentPdfs(qorAbgabeDaten::Einspruch, owner, qorAbgabeDaten::AkteFinanzamt, data.getSendingPDFFiles(),
                        QStringLiteral("Elster-DocumentContainer-PDF"));
        qorKXAEinspruchData kxa;
        // Builds the service's data from the same wizard object as the ELSTER data. It runs inside
        // runKxaStep() after the login and fills "kxa", which validation, send and comparison then
        // use.
        const auto build = [&] {
            int n = 0;
            kxa = source->getKXAEinspruchData(&n);
            if (n == 0)
                rs_logError(QStringLiteral("Keine Einspruch-Begruendungen vorhanden."));
            return n != 0;
        };
        const auto compare = [&](const QString& reference, const QString& generated) {
            compareEinspruchDataReferenz(reference, generated, frame.create, frame.recreate, kxa.getEinspruchData());
        };
        const ElsterScenarioFrame::KxaEnd end =
            etKxaPart(frame, owner, kxa, build, compare, qorAbgabeDaten::EinspruchKXA, QStringLiteral("qorKXAEinspruchData"),
                      QStringLiteral("Einspruch"));
        // Leaves the second person out as well. The scope restores the options and logs out.
        if (end == ElsterScenarioFrame::KxaEndScenario)
            return;
        // After KxaEndPerson the selection stays as it is until the next choosePerson() or the end
        // of the scope.
        if (end == ElsterScenarioFrame::KxaDone)
            frame.personDone();
    }
}

// ---- ElsterBelegnachreichung -----------------------------------------------------------------

void testElsterBelegnachreichung(const QString& caseFile)
{
    ElsterTestScope scope;
    ElsterScenarioFrame frame(caseFile, scope);
    qorElsterCertificate certificate;
    frame.makeCertificate(certificate);
    for (QorServices::BesitzerType owner : frame.owners()) {
        frame.choosePerson(owner);
        // One wizard per person supplies the data for both ways of sending, so the same receipts
        // go through ELSTER and through the KXA service.
        QOR::BelegeNachreichenWizardDataGui wizard{QString()};
        wizard.setBesitzer(owner);
        wizard.exportAnlagen();
        // The receipts come from the folder "pdf" beside the case. It does not depend on the
        // owner, so with separate returns both persons submit the same files.
        const QDir folder(frame.caseFolder + QDir::separator() + QStringLiteral("pdf"));
        if (!folder.exists()) {
            rs_logError(QStringLiteral("PDF-Ordner mit Belegen nicht vorhanden: %1").arg(folder.absolutePath()));
            continue;
        }
        QOR::DocumentItemDataContainer container;
        // Takes plain files only, without links or subfolders. QDir compares name filters without
        // regard to case by default, so "A.PDF" is included.
        for (const QString& name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted))
            container.items << QOR::LocalFileItemData(folder.absolutePath() + QDir::separator() + name);
        if (container.items.isEmpty()) {
            rs_logError(QStringLiteral("keine PDF-Dateien gefunden in: %1").arg(folder.absolutePath()));
            continue;
        }
        wizard.setSelectedDocuments(container);
        // The documents have to be selected and converted before the wizard is asked for its data
        // below.
        wizard.convertSelectedDocuments();
        qorElsterBelegnachreichungData data = wizard.getElsterBelegnachreichungData(nullptr);
        if (data.getBelegnachreichungData().isEmpty()) {
            rs_logError(QStringLiteral("Keine Elster-Daten vorhanden."));
            continue;
        }
        qorElsterTaxCore core;
        etTry(QStringLiteral("qorElsterTaxCore::preview"));
        if (!core.preview(data)) {
            etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::preview() verlief fehlerhaft."));
            // Here each step needs the one before it: without a preview there is no send, and
            // without a send neither reference comparison nor KXA step for this person.
            continue;
        }
        checkPDFItems(data.getPreviewPDFItemList(), data.getPreviewPDFFiles(), QStringLiteral("Vorschau-PDF"));
        etTry(QStringLiteral("qorElsterTaxCore::send"));
        if (!core.send(data, certificate)) {
            etStepFailed(core.getErrorList(), QStringLiteral("qorElsterTaxCore::send() verlief fehlerhaft."));
            continue;
        }
        checkPDFItems(data.getSendingPDFItemList(), data.getSendingPDFFiles(), QStringLiteral("Elster-Sende-PDF"));
        compareBelegnachreichungReferenz(frame.resultName(frame.referenceFolder, owner, QStringLiteral("-elster.txt")),
                                         frame.resultName(frame.generatedFolder, owner, QStringLiteral("-elster.txt")), frame.create, frame.recreate,
                                         data.getBelegnachreichungData());
        checkAbgabeDocumentPdfs(qorAbgabeDaten::BelegnachreichungElster, owner, qorAbgabeDaten::AkteFinanzamt, data.getSendingPDFFiles(),
                        QStringLiteral("Elster-DocumentContainer-PDF"));
        qorKXABelegnachreichungData kxa;
        // Fetched from the wizard once the login has succeeded. Empty data ends the turn for this
        // person, and the reason is logged here, because runKxaStep() adds none.
        const auto build = [&] {
            kxa = wizard.getKXABelegnachreichungData(nullptr);
            if (kxa.getBelegnachreichungData().isEmpty())
                rs_logError(QStringLiteral("Keine KXA-Daten vorhanden."));
            return !kxa.getBelegnachreichungData().isEmpty();
        };
        const auto compare = [&](const QString& reference, const QString& generated) {
            compareBelegnachreichungReferenz(reference, generated, frame.create, frame.recreate, kxa.getBelegnachreichungData());
        };
        const ElsterScenarioFrame::KxaEnd end =
            etKxaPart(frame, owner, kxa, build, compare, qorAbgabeDaten::BelegnachreichungKXA,
                      QStringLiteral("qorKXABelegnachreichungData"), QStringLiteral("qorKXABelegnachreichungData"));
        if (end == ElsterScenarioFrame::KxaEndScenario)
            return;
        if (end == ElsterScenarioFrame::KxaDone)
            frame.personDone();
    }
}

// ---- Developer slot: notice values without a value ---------------------------------------------

QStringList bescheidLeereWerte()
{
    // Collects the values of the current notice whose text is empty or exactly "0"; a text such as
    // "0,00" is not listed. Person 0 is reported as "Mann", person 1 as "Frau". Without notice
    // data the loop does not start and the result is empty.
    QStringList lines;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    Losst_* losst = v ? v->Losst() : nullptr;
    for (int person = 0; person < 2 && losst; ++person) {
        const ElsterBDSListe_* list = losst->getListe(person);
        // The current notice is asked for only if the list has entries; a person without one is
        // passed over.
        const ElsterBDS* current = list && !list->GetListe()->isEmpty() ? list->GetAktuellerBescheid() : nullptr;
        if (!current)
            continue;
        const QMap<QString, QString> records = current->getVezavebescheid().getData().getRecords();
        for (auto it = records.cbegin(); it != records.cend(); ++it) {
            // The raw records supply the keys, but the text tested is the one that getRecord()
            // returns for that key.
            const QString text = current->getRecord(it.key()).toString();
            if (text.isEmpty() || text == QLatin1String("0"))
                lines << QStringLiteral("%1 - Nummer: %2 WertText: %3").arg(person == 0 ? QStringLiteral("Mann") : QStringLiteral("Frau"), it.key(), text);
        }
    }
    return lines;
}

void rsDroMainWindow::checkELSTERBescheid()
{
    // The guard comes first, so no case data is read when the slot is not allowed.
    if (!developerSlotAllowed("checkELSTERBescheid"))
        return;
    // The lines are joined with line feeds, escaped, and only then are the line feeds turned into
    // HTML breaks. In the other order the escaping would turn the break tags into visible text.
    const QStringList lines = bescheidLeereWerte();
    if (!lines.isEmpty())
        RS_MessageEx(this, lines.join(QLatin1Char('\n')).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                     QStringLiteral("Falsche Bescheidwerte"), QString(), 9, 0);
    else
        Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Keine Nummern mit leerem WertText oder WertText==0 vorhanden."));
}
