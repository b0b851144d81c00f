// Builds the three comparison pages of the check step (whole notice without accordions, whole
// notice, relevant deviations) over a definition of 600 lines with 150 relevant deviations and a
// check-text table of 3,000 rows and shows them, laid out and painted as the wizard shows them
// after "Weiter" (target under 1 s for the three), then opens and closes one accordion on a page
// of 300 accordions; prints both times. Arguments: lines deviations rows accordions.
#include "QorSdkGui/accordion.h"
#include "inc/repdef/repdefsp.h"
#include "kbae20/bds003_.h"
#include "kcore20/casefile/projektindex.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/data/vezave.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefaccordion.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefwidget.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

QString name(int i) { return QStringLiteral("bench_v%1").arg(i); }

// A definition of lines lines in groups of ten, one variable per line, and deviations of them
// deviating relevantly; the notice element is filled to match.
bool setUp(const QString& rsc, int lines, int deviations, int rows)
{
    QString def = QStringLiteral("<vezavebescheidpruefung><maintitlegroup><line style=\"maintitle\"><text>Bescheid</text>"
                                 "<finanzamt>Finanzamt</finanzamt><programm>Programm</programm><differenz>Differenz</differenz></line>"
                                 "</maintitlegroup>");
    for (int g = 0; g < lines / 10; ++g) {
        def += QStringLiteral("<titlegroup var=\"%1\"><text>Gruppe %2</text><sumtext>Summe</sumtext><lines>"
                              "<conditiongroup name=\"g%2\"><condition>Mann0_Frau1 == 0</condition></conditiongroup>")
                   .arg(name(g * 10))
                   .arg(g);
        for (int l = 0; l < 10; ++l)
            def += QStringLiteral("<line var=\"%1\" group=\"g%2\"><condition>1</condition><text>Zeile %3</text></line>")
                       .arg(name(g * 10 + l))
                       .arg(g)
                       .arg(g * 10 + l);
        def += QStringLiteral("</lines></titlegroup>");
    }
    def += QStringLiteral("</vezavebescheidpruefung>");
    write(rsc + "/def/vezavebescheidpruefung.xml", def);

    QString table = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resources><table name=\"Bescheidpruefungstexte\">");
    for (int r = 0; r < rows; ++r)
        table += QStringLiteral("<row><field name=\"var\">%1</field><field name=\"condition\">%2</field><field name=\"text\">Grund %3 "
                                "der Abweichung</field><field name=\"schlagwort\">S%3</field><field name=\"mbid\"></field></row>")
                     .arg(r < 4 ? QStringList{"Default_ZuGunsten", "Default_ZuUnGunsten", "Default_ZuGunstenGering",
                                              "Default_ZuUnGunstenGering"}[r]
                                : name(r % lines))
                     .arg(r % 3 == 0 ? QStringLiteral("1") : QString())
                     .arg(r);
    table += QStringLiteral("</table><table name=\"DialogEinsprung_Vezavebescheid\"></table></resources>");
    write(rsc + "/kanl20.rsc", table);

    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    auto* e = dynamic_cast<Bds003_*>(v->GetDB(QStringLiteral("Losst_[M]\\Bds003_[0]")));
    if (!e)
        return false;
    // The group's own variables (one line in ten) stay plain, so every deviation is one line's accordion.
    const int step = qMax(1, (lines - lines / 10) / qMax(1, deviations));
    for (int i = 0; i < lines; ++i) {
        const int j = i - i / 10 - 1;   // index among the lines that are no group's variable
        BescheidPosten p(e->createChild(QStringLiteral("Bdsp001_"), e->childrenNamed(QStringLiteral("Bdsp001_")).size(), 0, QString(), false));
        const bool dev = i % 10 != 0 && j % step == 0 && j / step < deviations;
        p.set("name", DatenTyp(name(i)));
        p.set("titel", DatenTyp(name(i)));
        p.set("vorhanden", DatenTyp::fromBool(true));
        p.set("bescheid", DatenTyp(EuroType::fromCent(100000 + (dev ? 5000 : 0))));
        p.set("programm", DatenTyp(EuroType::fromCent(100000)));
        p.set("orgwert", DatenTyp(EuroType::fromCent(100000)));
        p.set("differenz", DatenTyp(EuroType::fromCent(dev ? 5000 : 0)));
        p.set("relevanz", DatenTyp(EuroType::fromCent(dev ? 5000 : 0)));
        p.set("klasse", DatenTyp(dev ? 2 : 0));
        p.set("status", DatenTyp(1));
        p.set("gelesen", DatenTyp::fromBool(false));
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? atoi(argv[1]) : 600;
    const int deviations = argc > 2 ? atoi(argv[2]) : 150;
    const int rows = argc > 3 ? atoi(argv[3]) : 3000;
    const int accordions = argc > 4 ? atoi(argv[4]) : 300;
    repdefLinkHook();
    testkit::TempHome home;
    {
        QTemporaryDir rsc;
        QOR_ApplicationDirectories::setResourceDir(rsc.path());
        if (!setUp(rsc.path(), lines, deviations, rows)) {
            std::printf("kein Bescheidelement\n");
            return 1;
        }
        QOR::BescheidpruefungWizardData data;
        data.setBesitzer(QorServices::BesitzerStpfl);
        QElapsedTimer t;
        t.start();
        QOR::BescheidpruefungPruefwidget plain(0, &data, true);
        QOR::BescheidpruefungPruefwidget all(0, &data, false);
        QOR::BescheidpruefungPruefwidget relevant(1, &data, false);
        const qint64 built = t.elapsed();
        for (QWidget* page : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&all), static_cast<QWidget*>(&relevant)}) {
            page->resize(1000, 700);
            page->show();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (QWidget* page : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&all), static_cast<QWidget*>(&relevant)})
            page->repaint();   // painted now, as the window paints what it shows (hidden parts stay unlaid)
        const qint64 ms = t.elapsed();
        std::printf("definition lines %d, relevant deviations %d, text rows %d\n", lines, deviations, rows);
        std::printf("three pages built and shown: %lld ms (Ziel: unter 1000 ms)%s, of it built: %lld ms (%d, %d, %d rows; %d "
                    "accordions each)\n",
                    ms, ms < 1000 ? "" : " ZIEL VERFEHLT", built, plain.lines().size(), all.lines().size(),
                    relevant.lines().size(), all.accordions().size());
    }
    ProjektIndex::resetAll();
    QTemporaryDir rsc;
    QOR_ApplicationDirectories::setResourceDir(rsc.path());
    const int many = accordions * 10 / 9 + 10;   // one group variable in ten stays plain
    if (!setUp(rsc.path(), many - many % 10, accordions, 10))
        return 1;
    QOR::BescheidpruefungWizardData data;
    data.setBesitzer(QorServices::BesitzerStpfl);
    QOR::BescheidpruefungPruefwidget page(1, &data, false);
    const QList<QOR::BescheidpruefungPruefAccordion*> list = page.accordions();
    if (list.size() < 2)
        return 1;
    list.first()->setState(QOR::AccordionOpen);
    QElapsedTimer t;
    t.start();
    list.at(list.size() / 2)->setStateAnimated(QOR::AccordionOpen);   // closes the first one
    list.at(list.size() / 2)->setStateAnimated(QOR::AccordionClosed);
    std::printf("open/close among %d accordions: %lld us\n", list.size(), t.nsecsElapsed() / 1000);
    return 0;
}
