// The import tests' heavy paths: the comparison tool (partner JSON against the program's
// reference cases) over 200 JSON files; the comparison of stored partner JSON with what the read
// service makes of its source document over 200 files (equal, and with one field changed in
// each); and a data-takeover intelligence compare of a case of 200,000 variables against its
// reference (equal, and with one value changed).
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kimp20/palu.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/palufixtures.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
void benchWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

void paluJsonRun(rsDroMainWindow& w, const QString& folder)
{
    using QorImport::ElsterFeld;
    QorImport::PaluImportHeader header;
    header.setVZ(2020);
    header.setStrNr(QStringLiteral("2181508150"));
    QStringList files;
    QList<ElsterFeld> fields;
    for (int i = 0; i < 60; ++i)
        fields << ElsterFeld(QStringLiteral("Bm_[M]\\Bm0001_[%1]\\bm1_Wert").arg(i + 1), QString::number(i * 100), DatenTyp::Euro);
    QorImport::ElsterFelder table;
    for (const ElsterFeld& f : fields)
        table.insert(f.getKey(), f);
    const QByteArray json = QorImport::Palu::toJson(header, table).toUtf8();
    for (int n = 0; n < 200; ++n) {
        const QString path = folder + QStringLiteral("/fall%1.pdf.json").arg(n, 3, 10, QLatin1Char('0'));
        benchWrite(path, json);
        files << path;
    }
    for (const bool changed : {false, true}) {
        QList<ElsterFeld> read = fields;
        if (changed)
            read[7] = ElsterFeld(read[7].getKey(), QStringLiteral("1"), DatenTyp::Euro);
        const QByteArray pdf = testkit::paluFormPdf(header, read);
        for (const QString& f : files)
            benchWrite(f.left(f.size() - 5), pdf);
        QorPlatformApi::LogSink::clear();
        QElapsedTimer t;
        t.start();
        w.runPaluJsonTest(files);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        std::printf("PaluJson, 200 Dateien zu 60 Feldern, %s: %.1f ms (%.2f ms je Datei, %d Fehlerzeilen)\n",
                    changed ? "je ein Feld geändert" : "gleich", ms, ms / 200, int(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Error).size()));
    }
}

void vergleichRun(rsDroMainWindow& w, const QString& folder)
{
    using QorImport::ElsterFeld;
    QorImport::PaluImportHeader header;
    header.setVZ(2020);
    const QList<ElsterFeld> fields{ElsterFeld(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), QStringLiteral("Erika"), DatenTyp::Text),
                                   ElsterFeld(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn"), QStringLiteral("4200000"), DatenTyp::Euro),
                                   ElsterFeld(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Lohnsteuer"), QStringLiteral("560000"), DatenTyp::Euro)};
    QorImport::ElsterFelder table;
    testkit::freshIncomeTaxCase();
    for (const ElsterFeld& f : fields) {
        table.insert(f.getKey(), f);
        bool ok = false;
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt(f.getKey(), QorImport::ElsterKennziffernImport::wertOf(f, &ok));
    }
    QDir().mkpath(folder + QStringLiteral("/Formular"));
    QDir().mkpath(folder + QStringLiteral("/Tellumar"));
    const QString first = folder + QStringLiteral("/Tellumar/fall000.tl20");
    DateiFabrik::save(first, ProjektIndex::activeIndex(), false);
    const QByteArray json = QorImport::Palu::toJson(header, table).toUtf8();
    for (int n = 0; n < 200; ++n) {
        const QString name = QStringLiteral("fall%1").arg(n, 3, 10, QLatin1Char('0'));
        benchWrite(folder + QStringLiteral("/Formular/") + name + QStringLiteral(".json"), json);
        if (n > 0)
            QFile::copy(first, folder + QStringLiteral("/Tellumar/") + name + QStringLiteral(".tl20"));
    }
    testkit::InteractionScript script;
    script.answerText(folder + QStringLiteral("/Formular")).answerText(folder + QStringLiteral("/paluvergleich.csv"));
    QElapsedTimer t;
    t.start();
    QMetaObject::invokeMethod(&w, "runPaluVergleich");
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QFile csv(folder + QStringLiteral("/paluvergleich.csv"));
    int ok = 0;
    if (csv.open(QIODevice::ReadOnly))
        ok = csv.readAll().count(";OK\n");
    std::printf("Vergleichswerkzeug, 200 JSON-Dateien mit Referenzfall: %.1f ms (%.2f ms je Datei, %d Zeilen OK)\n", ms, ms / 200, ok);
}

void dueIntelligenceRun(rsDroMainWindow& w, const QString& folder)
{
    testkit::freshIncomeTaxCase();
    Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    for (int i = 1; i <= 40000; ++i)
        for (int f = 1; f <= 5; ++f)
            fall->setValueAt(QStringLiteral("Bm_[M]\\Bm0001_[%1]\\bm1_Wert%2").arg(i).arg(f), DatenTyp(double(i * f)));
    const QString path = folder + QStringLiteral("/gross.tl20");
    DateiFabrik::save(path, ProjektIndex::activeIndex(), false);
    TellumarParameter prepare({QStringLiteral("tellumar"), QStringLiteral("-SUBMODE=DueIntelligencePrepare")});
    TellumarParameter compare({QStringLiteral("tellumar"), QStringLiteral("-SUBMODE=DueIntelligence")});
    QElapsedTimer t;
    t.start();
    w.runDueIntelligenceTest({path}, &prepare);
    std::printf("DueIntelligencePrepare, 200.000 Variablen: %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
    t.start();
    w.runDueIntelligenceTest({path}, &compare);
    std::printf("DueIntelligence-Vergleich, 200.000 Variablen, gleich: %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
    // One value of the reference changed.
    const QString ref = folder + QStringLiteral("/Referenz/gross.tl20.txt");
    QFile f(ref);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    f.close();
    const int at = bytes.indexOf(" = ", bytes.size() / 2);
    if (at > 0)
        bytes.insert(at + 3, '9');
    benchWrite(ref, bytes);
    QorPlatformApi::LogSink::clear();
    t.start();
    w.runDueIntelligenceTest({path}, &compare);
    std::printf("DueIntelligence-Vergleich, 200.000 Variablen, ein Wert geändert: %.1f ms (%d Fehlerzeilen)\n",
                double(t.nsecsElapsed()) / 1e6, int(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Error).size()));
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testkit::TempHome home;
    testkit::resetProgram(0x10037);
    rs_setAnyTest(true);
    rsDroMainWindow w;
    const QString folder = home.path() + QStringLiteral("/faelle");
    QDir().mkpath(folder);
    vergleichRun(w, home.path() + QStringLiteral("/vergleich"));
    paluJsonRun(w, folder);
    dueIntelligenceRun(w, folder);
    return 0;
}
