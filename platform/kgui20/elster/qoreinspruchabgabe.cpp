#include "kgui20/elster/qoreinspruchabgabe.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/fileversioninfo.h"
#include "kcore20/text/zdate.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>
#include <memory>

namespace qorEinspruchAbgabe {
int speichern(const Angaben& angaben, const QList<qorElsterPDFPrintItem>& pdfs)
{
    qorAbgabeDaten record;
    record.setVorgang(7);
    record.setZeitpunkt(zDateTime::currentDateTime());
    record.setDescription(angaben.description);
    record.setBesitzer(angaben.owner);
    record.setElsterVezavenummer(angaben.vezavenummer);
    record.setPersonName(angaben.personName);
    auto* main = dynamic_cast<rsProjectMainWindow*>(rs_getCommonMainWindow());
    record.setProjectFilePath(main ? main->getFName()
                                   : rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("FallSpeicherort"), QStringLiteral("FileProperties")));
    record.setProgrammDerivat(QOR::global::GetGlobal()->getProgramId());
    const FileVersionInfo version = FileVersionInfo::fromString(QCoreApplication::applicationVersion());
    if (version.isValid())
        record.setProgrammVersion(QOR::global::GetGlobal()->getProgramName() + QStringLiteral(" (") + version.getVersionInfo() + QLatin1Char(')'));

    const ProjektIndex index = ProjektIndex::activeIndex();
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
    int stored = 0;
    const QString title = QStringLiteral("Einspruch gegen Bescheid vom %2").arg(angaben.bescheiddatum.getString(QString()));
    for (const qorElsterPDFPrintItem& item : pdfs) {
        QString id;
        if (store && store->appendFile(item.getPath(), title, id))
            record.setDocumentContainerUUID(qorAbgabeDaten::EinspruchDokument, id, stored++);
        else
            qor_logAssert(__FILE__, __LINE__, QStringLiteral("Einspruch-PDF konnte nicht im Fall gespeichert werden"));
    }
    if (stored == 0)
        return 0;
    record.setStatus(2);
    AbgabeContainer(index).update(record);
    if (Vezave* v = GetVezavePtrGlobal(index))
        v->SetSichernNoetig();
    return stored;
}

int speichern(const qorElsterEinspruchData& data, const QString& description)
{
    Angaben a;
    a.description = description;
    a.owner = data.getBesitzer();
    a.vezavenummer = data.getVezavenummer();
    // The owner's name as the case holds it (the taxpayer's for both).
    const int person = data.getBesitzer() == QorServices::BesitzerEhegatte ? 1 : 0;
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        if (DatenBase* e = v->GetDB(PersonenList::elementPath(person), true, false, true))
            a.personName = (e->getValue(PersonenList::fieldName(person, QStringLiteral("Vorname"))).getText() + QLatin1Char(' ')
                            + e->getValue(PersonenList::fieldName(person, QStringLiteral("Nachname"))).getText())
                               .trimmed();
    a.bescheiddatum = zDate(data.getBescheiddatum());
    return speichern(a, data.getSendingPDFItemList());
}
} // namespace qorEinspruchAbgabe
