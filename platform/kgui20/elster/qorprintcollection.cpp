#include "kgui20/elster/qorprintcollection.h"
#include "kgui20/dataview/rsformprint.h"
#include "kgui20/dataview/rsfviewtreenode.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/folders.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QUuid>
#include <functional>

namespace {
// The selected pages the filter takes, printed into a PDF and stored as the record's document.
bool printCollectionStore(qorAbgabeDaten& record, rsFviewTreeNode* tree, ProjektIndex::DocumentContainerOpenRAII* store, int type,
                          const QString& name, const std::function<bool(const rsFviewTreeNode::Page&)>& take)
{
    QList<Identifikator> pages;
    for (const rsFviewTreeNode::Page& p : tree->pages)
        if (p.selected && take(p))
            pages << p.id;
    if (pages.isEmpty())
        return true;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(name);
        if (!rsFormPrint::render(&writer, pages))
            return false;
    }
    const QString folder = QorPlatformApi::Folders::privateDocuments();
    if (folder.isEmpty() || !store || !store->isOpen())
        return false;
    const QString temp = folder + QStringLiteral("/druck-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf");
    QString id;
    const bool ok = QOR::WholeFileWriter::writeAll(temp, bytes, nullptr, QOR::WholeFileWriter::Access::Private) && store->appendFile(temp, name, id);
    QFile::remove(temp);
    if (ok)
        record.addDocument(type, 0, id);
    return ok;
}
} // namespace

bool qorPrintCollection::addAkteEigeneUnterlagen(qorAbgabeDaten& record, rsFviewTreeNode* tree, ProjektIndex::DocumentContainerOpenRAII* store)
{
    if (!tree)
        return false;
    const bool computation = rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("AusdruckEigeneUnterlagen"), QStringLiteral("Printer"));
    bool ok = printCollectionStore(record, tree, store, qorAbgabeDaten::FormulareUndAnlagenEigeneUnterlagen,
                                   QStringLiteral("Formulare und Anlagen (eigene Unterlagen)"),
                                   [computation](const rsFviewTreeNode::Page& p) { return !p.coverLetter && (computation || !p.calculation); });
    if (computation)
        ok = printCollectionStore(record, tree, store, qorAbgabeDaten::VezaveberechnungVezavepflichtiger, QStringLiteral("Steuerberechnung"),
                                  [](const rsFviewTreeNode::Page& p) { return p.calculation; })
             && ok;
    return ok;
}

bool qorPrintCollection::addAkteFinanzamt(qorAbgabeDaten& record, rsFviewTreeNode* tree, ProjektIndex::DocumentContainerOpenRAII* store)
{
    if (!tree)
        return false;
    const bool forms = printCollectionStore(record, tree, store, qorAbgabeDaten::FormulareUndAnlagen, QStringLiteral("Formulare und Anlagen"),
                                            [](const rsFviewTreeNode::Page& p) { return !p.coverLetter && !p.calculation; });
    const bool cover = printCollectionStore(record, tree, store, qorAbgabeDaten::Begleitschreiben, QStringLiteral("Begleitschreiben"),
                                            [](const rsFviewTreeNode::Page& p) { return p.coverLetter; });
    return forms && cover;
}
