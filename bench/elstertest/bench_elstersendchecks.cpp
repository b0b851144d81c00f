// The checks after a test send: 4 returns whose filing records hold 40 stored documents of 1 to
// 5 MB each (10 per return: main form and send report of each return, the rest its print
// package). Prints the ms of the send-result check, of the stored-PDF check per return and of
// the print-item check, with the MB read.
#include "qorplatformapi512/clock.h"
#include "mainapp/testmode/venoelstertest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/elster/abgabecontainer.h"
#include "QorSdkCore/wholefilewriter.h"
#include "bench/benchkit.h"
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    const benchkit::Start start(argc, argv);
    testkit::FixedClock clock(QDateTime(QDate(2021, 5, 3), QTime(9, 0)));
    const ProjektIndex index = ProjektIndex::activeIndex();
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
    QRandomGenerator random(4711);
    qint64 bytesStored = 0;
    QList<qorAbgabeDaten> records;
    QList<QList<qorElsterJahresvezaveItem>> itemsOf;
    QList<QList<ElsterAPI::PDFFile>> sourcesOf;
    for (int r = 0; r < 4; ++r) {
        qorAbgabeDaten record(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerType(1 + r % 2), zDateTime(QDateTime(QDate(2021, 4, 1 + r), QTime(10, 0))));
        record.setTicket(QStringLiteral("bench-%1").arg(r));
        QList<qorElsterJahresvezaveItem> items;
        QList<ElsterAPI::PDFFile> sources;
        for (int d = 0; d < 10; ++d) {
            QByteArray bytes((1 + random.bounded(5)) * 1024 * 1024, '\0');
            for (int i = 0; i < bytes.size(); i += 64)
                bytes[i] = char(random.bounded(256));
            const QString file = start.home() + QStringLiteral("/doc-%1-%2.pdf").arg(r).arg(d);
            QOR::WholeFileWriter::writeAll(file, bytes);
            bytesStored += bytes.size();
            const int type = d == 0 ? qorAbgabeDaten::ElsterHauptvordruck : d == 1 ? qorAbgabeDaten::ElsterSendebericht : qorAbgabeDaten::FormulareUndAnlagen;
            record.addDocument(type, d == 0 || d == 1 ? 0 : d, store->addFile(file, QStringLiteral("Dokument %1").arg(d)));
            if (d == 0) {
                qorElsterJahresvezaveItem item;
                item.pdf = ElsterAPI::PDFFile(file, bytes, QStringLiteral("Erklärung %1").arg(r));
                item.sendeberichtPath = file;
                items << item;
                sources << item.pdf;
            }
        }
        AbgabeContainer(index).addAbgabe(record);
        records << record;
        itemsOf << items;
        sourcesOf << sources;
    }
    store.reset();
    std::printf("stored: 4 returns, 40 documents, %.1f MB\n", bytesStored / 1048576.0);
    QElapsedTimer t;
    t.start();
    // The check's seven one-second waits between the store passes go on the test clock: the
    // figure is the work of the check.
    QorPlatformApi::Clock::setFixed(QDateTime(QDate(2021, 5, 3), QTime(9, 0)));
    for (int r = 0; r < 4; ++r)
        checkAbgabeDatenAfterSend(records[r], itemsOf[r]);
    QorPlatformApi::Clock::setFixed(QDateTime());
    std::printf("send-result check of 4 returns (waits on the test clock): %lld ms\n", static_cast<long long>(t.elapsed()));
    t.restart();
    for (int r = 0; r < 4; ++r)
        checkAbgabeDocumentPdfs(qorAbgabeDaten::ElsterAbgabe, records[r].getBesitzer(), qorAbgabeDaten::ElsterHauptvordruck, sourcesOf[r],
                        QStringLiteral("Bench-PDF"));
    std::printf("stored-PDF check of 4 returns: %lld ms\n", static_cast<long long>(t.elapsed()));
    t.restart();
    for (int r = 0; r < 4; ++r) {
        QList<qorElsterPDFPrintItem> items;
        for (const ElsterAPI::PDFFile& f : sourcesOf[r])
            items << qorElsterPDFPrintItem(f.getFilePath(), f.getName());
        checkPDFItems(items, sourcesOf[r], QStringLiteral("Bench-PDF"));
    }
    std::printf("print-item check of 4 returns: %lld ms\n", static_cast<long long>(t.elapsed()));
    return 0;
}
