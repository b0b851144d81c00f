/*
 * Gathers the documents to be handed in after a return, remembers which were selected and builds
 * the transmission data for ELSTER or the dispatch service. A selection is stored as kinds and ids
 * only; fromReference later finds the documents again in freshly gathered lists.
 * convertSelectedDocuments turns the selection into names and PDF contents, and record packs what
 * the last conversion left. It must therefore run again after the selection changes and before
 * either set of transmission data is fetched.
 */
#include "kgui20/elster/belegenachreichenwizarddata.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/globalinst.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/rslog.h"
#include <QFile>
#include <QFileInfo>
#include <memory>
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/tellumarpersoninfo.h"
#include "kcore20/data/vezave.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace QOR {

namespace {
// The selection belongs to the case.
QString selectionKey(int assistantType, QorServices::BesitzerType owner)
{
    // Assistant type 2 and owner number 1 give "DokumentAuswahl_2_1", so each assistant and owner
    // has a selection of its own.
    return QStringLiteral("DokumentAuswahl_%1_%2").arg(assistantType).arg(int(owner));
}
const QString Section = QStringLiteral("FileProperties");
} // namespace

// The full path serves as the id, and convertSelectedDocuments opens the file by it; only the bare
// file name is shown.
LocalFileItemData::LocalFileItemData(const QString& path) : DocumentItemData(LokaleDatei, path, QFileInfo(path).fileName()) {}

DocumentItemDataContainerReference DocumentItemDataContainerReference::readFromOption(int assistantType,
                                                                                      QorServices::BesitzerType owner)
{
    DocumentItemDataContainerReference ref;
    const QString text = rsOptionsGlobal::getInstance()->getOptionString(selectionKey(assistantType, owner), Section);
    // No stored selection is the normal first state and gives no warning, unlike text that cannot
    // be parsed.
    if (text.isEmpty())
        return ref;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        rs_logWarning(QStringLiteral("Dokumentauswahl nicht lesbar: %1").arg(error.errorString()));
        return ref;
    }
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const int kind = o.value(QStringLiteral("art")).toInt();
        const QString id = o.value(QStringLiteral("id")).toString();
        // An array element that is no object yields an empty id and is caught here too. The range
        // test relies on Anlage being the lowest and Begleitschreiben the highest kind.
        if (kind < DocumentItemData::Anlage || kind > DocumentItemData::Begleitschreiben || id.isEmpty())
            return DocumentItemDataContainerReference();   // refused whole
        ref.entries << Entry{kind, id};
    }
    return ref;
}

void DocumentItemDataContainerReference::writeToOption(int assistantType, QorServices::BesitzerType owner) const
{
    // An empty selection is stored as "[]", while clearOption stores an empty text; readFromOption
    // answers both with no entries.
    QJsonArray a;
    for (const Entry& e : entries)
        a.append(QJsonObject{{QStringLiteral("art"), e.kind}, {QStringLiteral("id"), e.id}});
    rsOptionsGlobal::getInstance()->updateOptionData(selectionKey(assistantType, owner), Section,
                                                     QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)));
}

void DocumentItemDataContainerReference::clearOption(int assistantType, QorServices::BesitzerType owner)
{
    rsOptionsGlobal::getInstance()->updateOptionData(selectionKey(assistantType, owner), Section, QString());
}

DocumentItemDataContainer DocumentItemDataContainer::fromReference(const DocumentItemDataContainerReference& reference,
                                                                   const DocumentItemDataContainer& annexes,
                                                                   const DocumentItemDataContainer& boxReceipts,
                                                                   const DocumentItemDataContainer& localFiles)
{
    DocumentItemDataContainer out;
    for (const DocumentItemDataContainerReference::Entry& e : reference.entries) {
        // A kind without a source list, such as the cover letter, is skipped and does not come
        // back from a stored selection.
        const DocumentItemDataContainer* source = e.kind == DocumentItemData::Anlage     ? &annexes
                                                  : e.kind == DocumentItemData::BoxBeleg ? &boxReceipts
                                                  : e.kind == DocumentItemData::LokaleDatei ? &localFiles
                                                                                            : nullptr;
        if (!source)
            continue;
        // The result follows the order of the reference. An id that is no longer in its list drops
        // out silently, for example a local file that is not offered any more.
        for (const DocumentItemData& d : source->items)
            if (d.id() == e.id) {
                out.items << d;
                break;
            }
    }
    return out;
}

DocumentItemDataContainerReference DocumentItemDataContainer::toReference() const
{
    DocumentItemDataContainerReference ref;
    for (const DocumentItemData& d : items)
        ref.entries << DocumentItemDataContainerReference::Entry{int(d.kind()), d.id()};
    return ref;
}

int BelegeNachreichenWizardDataGui::exportAnlagen()
{
    // The list is rebuilt on each call and holds at most one entry, so the answer is 0 or 1. Its
    // id is a fixed word and no path; the content is fetched later by kind.
    m_annexes.items.clear();
    const qorAbgabeDaten last = AbgabeContainer().getLastAbgabe(
        QList<qorAbgabeDaten::Vorgangstyp>{qorAbgabeDaten::Vorgangstyp(1), qorAbgabeDaten::Vorgangstyp(8)}, m_owner);
    if (!last.isEmpty())
        m_annexes.items << DocumentItemData(DocumentItemData::Anlage, QStringLiteral("erklaerung"),
                                            QStringLiteral("Steuererklärung %1").arg(QOR::global::GetGlobal()->getVezavejahr_4(0)));
    return m_annexes.items.size();
}

DocumentItemDataContainer BelegeNachreichenWizardDataGui::getBelegeFromOrvikBox() const
{
    DocumentItemDataContainer out;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    // Without a login, on a failed request or with an unreadable answer the result is empty, so a
    // caller cannot tell these cases from a box without receipts.
    if (!cloud->isLoggedIn())
        return out;
    QByteArray bytes;
    int n = 0;
    if (!cloud->getOrvikBoxItems(BoxItem::Receipt, BookingSource::All, bytes, n).isOk())
        return out;
    QList<BoxItem> items;
    ImportBoxItemError error;
    if (!BoxItem::fromJSON(QString::fromUtf8(bytes), items, error))
        return out;
    for (const BoxItem& b : items)
    {
        const QString purpose = b.getPurpose().join(QLatin1Char(' '));
        // The id stands in as the name when the purpose is empty, so that the entry can still be
        // told apart in a list.
        out.items << DocumentItemData(DocumentItemData::BoxBeleg, b.getID(), purpose.isEmpty() ? b.getID() : purpose);
    }
    return out;
}

void BelegeNachreichenWizardDataGui::buildBegleitschreiben()
{
    QStringList lines{QStringLiteral("Nachreichung von Belegen zur Steuererklärung %1").arg(QOR::global::GetGlobal()->getVezavejahr_4(0)),
                      QString(), QStringLiteral("Anbei erhalten Sie die folgenden Unterlagen:")};
    // Lists the selection as it is now. The letter must be built before
    // addBegleitschreibenToSelectedDocuments, or it would name itself among the documents.
    for (const DocumentItemData& d : m_selection.items)
        lines << QStringLiteral("- ") + d.name();
    m_coverLetter = lines.join(QLatin1Char('\n'));
}

void BelegeNachreichenWizardDataGui::convertSelectedDocuments()
{
    // Both lists start anew, so repeated calls do not pile up. m_converted takes every selected
    // name, m_belege only documents whose content was obtained; positions in the two need not
    // match.
    m_converted.clear();
    m_belege.clear();
    for (const DocumentItemData& d : m_selection.items) {
        m_converted << d.name();
        QByteArray content;
        QString path;
        if (d.kind() == DocumentItemData::LokaleDatei) {
            QFile f(d.id());
            if (f.open(QIODevice::ReadOnly))
                content = f.readAll();
            path = d.id();
        } else if (d.kind() == DocumentItemData::Anlage) {
            // The return as it was filed: its main form in the case's document store.
            const qorAbgabeDaten last = AbgabeContainer().getLastAbgabe(
                QList<qorAbgabeDaten::Vorgangstyp>{qorAbgabeDaten::ElsterAbgabe, qorAbgabeDaten::ElsterAbgabeKXA}, m_owner);
            const QString id = last.getDocumentContainerUUID(qorAbgabeDaten::ElsterHauptvordruck, 0);
            // The pointer closes the store at the end of this branch; content keeps its own copy
            // of the bytes. The path stays empty, as this document does not come from a file.
            std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(ProjektIndex::activeIndex().documentContainer(1, 1, 2));
            if (!id.isEmpty() && store)
                content = store->get(id);
        }
        if (!content.isEmpty())
            m_belege << ElsterAPI::BelegPDFFile(ElsterAPI::PDFFile(path, content, d.name()));
    }
}

ElsterAPI::BelegnachreichungData BelegeNachreichenWizardDataGui::record() const
{
    ElsterAPI::BelegnachreichungData r;
    r.setBesitzer(int(m_owner));
    r.setBelege(m_belege);
    r.setBeschreibungen(m_converted);
    // Without an active case the number stays empty and the record is built all the same. Person 1
    // is used for BesitzerEhegatte, person 0 for every other owner.
    QString stnr;
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        stnr = TellumarPersonInfo(v).getPersonRecord(m_owner == QorServices::BesitzerEhegatte ? 1 : 0).vezavenummer;
    ElsterAPI::VezaveData tax(ElsterAPI::DatenartESt, QOR::global::GetGlobal()->getVezavejahr_4(0), stnr);
    tax.setHersteller(ElsterAPI::currentProducer());
    r.setVezaveData(tax);
    r.setEricVersion(ElsterAPI::currentEricVersion());
    return r;
}

qorElsterBelegnachreichungData BelegeNachreichenWizardDataGui::getElsterBelegnachreichungData(QList<DocumentItemData>* list) const
{
    // The list is optional and receives the selected documents, whereas the record holds the
    // result of the last conversion.
    if (list)
        *list = m_selection.items;
    return qorElsterBelegnachreichungData(m_owner, record());
}

void BelegeNachreichenWizardDataGui::addBegleitschreibenToSelectedDocuments()
{
    // Does nothing until buildBegleitschreiben has made a letter. Each further call adds another
    // entry.
    if (m_coverLetter.isEmpty())
        return;
    m_selection.items << DocumentItemData(DocumentItemData::Begleitschreiben, QStringLiteral("begleitschreiben"),
                                          QStringLiteral("Begleitschreiben"));
    // Added by hand because the conversion may already have run. If it runs afterwards, it
    // rebuilds the names from the selection, so the letter is still named once.
    m_converted << QStringLiteral("Begleitschreiben");
}

qorKXABelegnachreichungData BelegeNachreichenWizardDataGui::getKXABelegnachreichungData(QList<DocumentItemData>* list) const
{
    if (list)
        *list = m_selection.items;
    // The dispatch service gets the document names separately, in addition to the same record that
    // ELSTER receives.
    return qorKXABelegnachreichungData(m_owner, m_converted, record());
}

} // namespace QOR
