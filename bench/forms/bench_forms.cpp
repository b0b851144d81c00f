// The form definitions: reading every shipped one, building the navigation tree of the income-tax
// return from them, and showing a page of 5,000 fields in the data view, empty and filled (target: under 100 ms).
#include "bench/benchkit.h"
#include "kcore20/forms/formregistry.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/rsdataview.h"
#include "kgui20/navigation/rsduemarks.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double median(const std::function<void()>& run, int times)
{
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(benchkit::msSince(t));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A form of one page with 5,000 fields: 50 groups of 100 fields of every type.
QByteArray bigForm()
{
    static const char* const types[] = {"amount", "count", "date", "text", "yesno", "percent", "number"};
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<form id=\"Gross\" title=\"Groß\" dlg=\"GROSS[M]\" mode=\"0x1\" year=\"2031\">\n"
                     "<page name=\"G1\" dlg=\"GROSS[M]\\G1\" title=\"Seite\" element=\"Gr_[M]\\Gr0001_\">\n";
    for (int g = 0; g < 50; ++g) {
        xml += "<group id=\"g" + QByteArray::number(g) + "\" title=\"Gruppe " + QByteArray::number(g + 1) + "\">\n";
        for (int f = 0; f < 100; ++f) {
            const int n = g * 100 + f;
            xml += "<field name=\"gr1_F" + QByteArray::number(n) + "\" label=\"Feld " + QByteArray::number(n) + "\" type=\""
                   + types[n % 7] + "\"><help>Hilfe</help></field>\n";
        }
        xml += "</group>\n";
    }
    return xml + "</page>\n</form>\n";
}
} // namespace

int main(int argc, char** argv)
{
    benchkit::Start start(argc, argv);
    Forms::Registry& registry = Forms::Registry::instance();
    const double readMs = median([&] { registry.reload(); }, 11);
    int fields = 0;
    for (const Forms::Form* f : registry.allForms())
        for (const Forms::Page& p : f->pages)
            fields += p.fields.size();
    std::printf("Alle Formulardefinitionen lesen (%d Dateien, %d Felder): %.2f ms Median\n", registry.files().size(), fields, readMs);

    QOR::Project::setCurrentModi(0x1);
    QOR::global::GetGlobal()->setVezavejahr(2019);
    rsNaviTree_ tree;
    int nodes = 0;
    const double treeMs = median([&] {
        tree.clear();
        tree.build();
    }, 21);
    for (const QString& line : tree.debugPrintTree().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        Q_UNUSED(line)
        ++nodes;
    }
    std::printf("Navigationsbaum der Einkommensteuererklärung 2019 (%d Knoten): %.2f ms Median (Ziel: unter 100 ms)\n", nodes, treeMs);

    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("gross.xml")));
    file.open(QIODevice::WriteOnly);
    file.write(bigForm());
    file.close();
    registry.loadFolder(dir.path());
    QOR::global::GetGlobal()->setVezavejahr(2031);
    rsNaviTree_ big;
    big.build();
    rsNaviNode* page = big.getNode(QStringLiteral("GROSS[M]\\G1"));
    rsDataView view;
    view.resize(900, 700);
    view.show();
    const double pageMs = median([&] { view.showNode(page); }, 11);
    std::printf("Seite mit %d Feldern im Datenbereich aufbauen: %.2f ms Median (Ziel: unter 100 ms)%s\n", view.rowCount(), pageMs,
                pageMs < 100 ? "" : " ZIEL VERFEHLT");

    // The same page with a value in every field, all of them marked as taken over (yellow).
    const Forms::PageNode& node = page->formPage();
    DatenBase* element = GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB(node.elementPath, false, true, true);
    static const char* const texts[] = {"1.234,56", "3", "17.03.2031", "Text", "Ja", "12,5", "7"};
    for (int n = 0; n < node.page->fields.size(); ++n) {
        DatenTyp value;
        if (rsDataView::parseInput(node.page->fields[n], QString::fromLatin1(texts[n % 7]), &value, nullptr))
            element->setValue(node.page->fields[n].name, value);
    }
    const int marked = rsDueMarks::markTakenOverBelow(ProjektIndex::activeIndex(), node.elementPath, nullptr, QStringLiteral("Bench"));
    const double filledMs = median([&] { view.refresh(); }, 11);
    std::printf("Dieselbe Seite mit Werten (%d gelb markiert) neu aufbauen: %.2f ms Median (Ziel: unter 100 ms)%s\n", marked, filledMs,
                filledMs < 100 ? "" : " ZIEL VERFEHLT");
    return 0;
}
