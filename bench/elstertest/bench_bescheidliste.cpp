// The listing of the stored notices of a person: 5 notices of 500 records and 50 explanation
// lines each, turned into reference lines and compared with a reference (first run creates it,
// the second compares equal). Prints ms per step and the number of lines.
#include "mainapp/testmode/venoelstertest.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/elsterbds.h"
#include "bench/benchkit.h"
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    const benchkit::Start start(argc, argv);
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    DatenBase* list = v->GetDB(QStringLiteral("Losst_[M]\\Bds0001_"));
    for (int n = 0; n < 5; ++n) {
        QMap<QString, QString> records;
        for (int r = 0; r < 500; ++r)
            records.insert(QStringLiteral("06%1").arg(10000 + r), QString::number(1000.5 + r * n, 'f', 2));
        records.insert(QStringLiteral("Bescheiddatum"), QDate(2021, 5, 1 + n).toString(Qt::ISODate));
        const ElsterAPI::VezavebescheidData data(QStringLiteral("9181081508155"), QDateTime(QDate(2021, 5, 1 + n), QTime(8, 0)), records);
        DatenBase* e = ElsterBDSListe_::appendBescheid(list, ElsterAPI::Vezavebescheid(data), ElsterAPI::VezavebescheidPDF());
        for (int l = 0; l < 50; ++l)
            e->GetDB(QStringLiteral("Bds0004_[%1]").arg(l))->setValue(QStringLiteral("bds_Text"), DatenTyp(QStringLiteral("Erläuterung %1").arg(l)));
    }
    const QString caseFile = start.home() + QStringLiteral("/fall.tl20");
    const QString ref = start.home() + QStringLiteral("/Referenz.txt");
    const QString gen = start.home() + QStringLiteral("/Generiert.txt");
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer t;
        t.start();
        Losst_* losst = v->Losst();
        const QStringList lines = bescheidListingLines(losst ? losst->getListe(0) : nullptr, caseFile);
        const qint64 listed = t.elapsed();
        t.restart();
        compareLinesWithReference(lines, ref, gen, true, false);
        std::printf("%s run: %d lines, listing %lld ms, comparison %lld ms\n", run == 0 ? "first" : "second", int(lines.size()),
                    static_cast<long long>(listed), static_cast<long long>(t.elapsed()));
    }
    return 0;
}
