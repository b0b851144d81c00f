#pragma once
#include "kgui20/elster/qorelstertaxgui.h"
#include "qorservices512/besitzer.h"
#include <QList>
#include <QString>

namespace QOR {

// One document of a later submission of receipts: an annex of the return, a receipt of the
// receipt box, a file of the user's computer or the cover letter.
class DocumentItemData
{
public:
    enum Kind { Anlage = 1, BoxBeleg = 2, LokaleDatei = 3, Begleitschreiben = 4 };
    DocumentItemData() = default;
    DocumentItemData(Kind kind, const QString& id, const QString& name) : m_kind(kind), m_id(id), m_name(name) {}
    Kind kind() const { return m_kind; }
    QString id() const { return m_id; }
    QString name() const { return m_name; }

private:
    Kind m_kind = Anlage;
    QString m_id;
    QString m_name;
};

// A file of the user's computer; its path is its id.
class LocalFileItemData : public DocumentItemData
{
public:
    explicit LocalFileItemData(const QString& path);
};

// What the user selected, by kind and id, as stored in the case between two runs.
class DocumentItemDataContainerReference
{
public:
    struct Entry
    {
        int kind = 0;
        QString id;
    };
    QList<Entry> entries;
    // The selection of the assistant type for the owner (case option); an empty one when none
    // is stored or the stored text is damaged.
    static DocumentItemDataContainerReference readFromOption(int assistantType, QorServices::BesitzerType owner);
    void writeToOption(int assistantType, QorServices::BesitzerType owner) const;
    static void clearOption(int assistantType, QorServices::BesitzerType owner);
};

class DocumentItemDataContainer
{
public:
    QList<DocumentItemData> items;
    // The referenced documents in the selection's order, taken from the three sources; a
    // reference whose document no longer exists is dropped.
    static DocumentItemDataContainer fromReference(const DocumentItemDataContainerReference& reference,
                                                   const DocumentItemDataContainer& annexes,
                                                   const DocumentItemDataContainer& boxReceipts,
                                                   const DocumentItemDataContainer& localFiles);
    DocumentItemDataContainerReference toReference() const;
};

// The data of the later submission of receipts for one owner.
class BelegeNachreichenWizardDataGui
{
public:
    explicit BelegeNachreichenWizardDataGui(const QString& name) : m_name(name) {}
    void setBesitzer(QorServices::BesitzerType owner) { m_owner = owner; }
    QorServices::BesitzerType getBesitzer() const { return m_owner; }
    // The return's annexes that can go with the submission (the filing's stored documents of
    // the owner); answers their number.
    int exportAnlagen();
    DocumentItemDataContainer anlageItemDataList() const { return m_annexes; }
    // The receipts of the account's receipt box (empty without a login).
    DocumentItemDataContainer getBelegeFromOrvikBox() const;
    void buildBegleitschreiben();
    QString begleitschreiben() const { return m_coverLetter; }
    void setSelectedDocuments(const DocumentItemDataContainer& selection) { m_selection = selection; }
    DocumentItemDataContainer selectedDocuments() const { return m_selection; }
    // The selection as the dispatch sends it: the names of its documents.
    void convertSelectedDocuments();
    void addBegleitschreibenToSelectedDocuments();
    qorKXABelegnachreichungData getKXABelegnachreichungData(QList<DocumentItemData>* list) const;
    // The same selection as ELSTER sends it: local files and the return's stored annexes as
    // receipts with their content, the other documents by name.
    qorElsterBelegnachreichungData getElsterBelegnachreichungData(QList<DocumentItemData>* list) const;
    void clearSelectedDocumentsOption() const { DocumentItemDataContainerReference::clearOption(1, m_owner); }

private:
    QString m_name;
    QorServices::BesitzerType m_owner = QorServices::BesitzerStpfl;
    DocumentItemDataContainer m_annexes;
    DocumentItemDataContainer m_selection;
    QStringList m_converted;
    QList<ElsterAPI::BelegPDFFile> m_belege;
    QString m_coverLetter;
    ElsterAPI::BelegnachreichungData record() const;
};

} // namespace QOR
