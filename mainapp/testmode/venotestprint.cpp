// Developer printouts of trees and lists, the list writers of the test machinery and the
// reference file of the declaration-of-findings test.
#include "mainapp/testmode/venotest.h"
#include "kcore20/text/csvreader.h"
#include "kimp20/csvimporttest.h"
#include "mainapp/rsdromainwindow.h"
#include "kbae20/regressiontest.h"
#include "kkont20/kont_.h"
#include "kkont20/kontoglobal.h"
#include "qorservices512/message.h"
#include "kbae20/gef_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/project.h"
#include "kcore20/text/rsglobalpath.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/navigation/rsnavibasenode.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/message.h"
#include <QBuffer>
#include "QorSdkCore/wholefilewriter.h"
#include <QIODevice>
#include <QTextStream>

namespace {
// Shows a developer the program's trees and lists as text and runs comparison tests, most of them
// on the file that getFName(0) names. Each slot first asks developerSlotAllowed and ends there
// when refused; the CalcCompareEUR_ slots ask it through runEurCompare. Tree printouts are built
// as one string and go straight to the editor, while the vezave list is written to a file first
// and opened from there. Test runs get their switches in an options hash, and the global test
// flags decide part of them, so those flags are state shared with the rest of the program.
void showInEditor(const QString& text, const char* name)
{
    QOR::global::rs_openInEditor(text, QLatin1String(name));
}

// The program's tools are its commands: tab, group and command, indented by level as the
// navigation's printout is. shownOnly: only what the window offers in its mode now.
QString toolsTree(bool shownOnly)
{
    const rsCommands* c = rsCommands::getInstance();
    QString out = QStringLiteral("<Werkzeuge>\n");
    // Built from the inside out: commands fill the text of a group, groups fill the text of a tab,
    // and a heading is added only when there is text below it. With shownOnly set, a group whose
    // two commands are both hidden leaves no line, and a tab made up of such groups disappears
    // too.
    for (const QString& tab : c->tabs()) {
        QString tabText;
        for (const QString& group : c->groups(tab)) {
            QString groupText;
            for (int id : c->idsOf(tab, group))
                if (!shownOnly || c->isShown(id))
                    groupText += QStringLiteral("      %1 \"%2\"\n").arg(id).arg(c->row(id)->caption);
            if (!groupText.isEmpty())
                tabText += QStringLiteral("    ") + group + QLatin1Char('\n') + groupText;
        }
        if (!tabText.isEmpty())
            out += QStringLiteral("  ") + tab + QLatin1Char('\n') + tabText;
    }
    return out;
}
} // namespace

// A missing or unwritable device is passed over silently, so the caller gets no sign that nothing
// was written. Each line ends with a line feed, the last one too. The stream hands its remaining
// text to the device when it is destroyed on return.
void writeStringList(QIODevice* device, const QStringList& lines)
{
    if (!device || !device->isWritable())
        return;
    QTextStream out(device);
    // Has to come before the first output: without it the stream would encode in the locale's
    // codec, and umlauts would give different bytes from one machine to the next.
    out.setCodec("UTF-8");
    for (const QString& l : lines)
        out << l << '\n';
}

// The whole text is built in memory, so the file is touched by one writeAll call only. An empty
// path returns false without a write; an empty list still writes, just with no content.
bool writeStringListFile(const QString& path, const QStringList& lines)
{
    QBuffer buffer;
    // writeStringList skips a device that is not writable, so the buffer must be open before the
    // call.
    buffer.open(QIODevice::WriteOnly);
    writeStringList(&buffer, lines);
    return !path.isEmpty() && QOR::WholeFileWriter::writeAll(path, buffer.data());
}

// Returns the number of entries added. With no items target stays as it was, so no title is left
// standing above an empty list. Title and items go in as HTML, not as plain text: markup in them
// takes effect.
int appendHtmlList(const QStringList& items, const QString& title, QString& target)
{
    if (items.isEmpty())
        return 0;
    target += QStringLiteral("<p><b>%1</b></p><ol>").arg(title);
    for (const QString& item : items)
        target += QStringLiteral("<li>%1</li>").arg(item);
    target += QStringLiteral("</ol><br>");
    return items.size();
}

void rsDroMainWindow::printBaseModusNaviTree()
{
    if (developerSlotAllowed("printBaseModusNaviTree"))
        showInEditor(rsNaviBaseNode::getTree().debugPrintTree(true, true, true), "printBaseModusNaviTree");
}

void rsDroMainWindow::printBaseNaviTree()
{
    if (developerSlotAllowed("printBaseNaviTree"))
        showInEditor(rsNaviBaseNode::getTree().debugPrintTree(false, false, false), "printBaseNaviTree");
}

void rsDroMainWindow::printToolsBaseNaviTree()
{
    if (developerSlotAllowed("printToolsBaseNaviTree"))
        showInEditor(toolsTree(false), "printToolsBaseNaviTree");
}

// The navigation tree only has to exist here; the text itself comes from the command table, cut
// down to the commands that are shown.
void rsDroMainWindow::printToolsTree()
{
    if (developerSlotAllowed("printToolsTree") && rs_getNaviTree())
        showInEditor(toolsTree(true), "printToolsTree");
}

void rsDroMainWindow::printNaviTree()
{
    if (!developerSlotAllowed("printNaviTree"))
        return;
    if (rsNaviTreeBase_* tree = rs_getNaviTree())
        showInEditor(tree->debugPrintTree(), "printNaviTree");
}

void rsDroMainWindow::printRibbonIndexkeys()
{
    if (!developerSlotAllowed("printRibbonIndexkeys"))
        return;
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON")))
        showInEditor(getRibbonIndexkeys().join(QLatin1Char('\n')), "printRibbonIndexkeys");
}

void rsDroMainWindow::printVezavePtrListe()
{
    if (!developerSlotAllowed("printVezavePtrListe"))
        return;
    // Without a Vezave the list stays empty, yet the file is still written, so an earlier list is
    // not opened as if it belonged to the present case.
    QStringList lines;
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        v->dump(lines, 1, 0);
    const QString path = QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(QStringLiteral("vezaveptr_list.txt"));
    if (writeStringListFile(path, lines))
        QOR::global::runFile(path);
}

void rsDroMainWindow::exportGefReferenzData()
{
    if (!developerSlotAllowed("exportGefReferenzData"))
        return;
    if (!QOR::Project::isModiActive(0x8))
        return;
    rsMainProgressBar::start(QStringLiteral("CalcCompareGef"), 0, 1, true, true);
    const QString path = getFName(0) + QStringLiteral(".txt");
    QHash<QString, QVariant> options;
    // The same bit sets the same key in CalcCompareGef, so export and comparison run with matching
    // options as long as the flag is not changed in between.
    if (QOR::global::rs_getTestFlags() & 0x20000)
        options.insert(QStringLiteral("berechnung"), true);
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    // Reads as (v and a file name) ? cast : null. The name is tested by itself because path
    // already carries ".txt" and so can't be empty. The cast gives null for an element of another
    // type; then nothing is exported, but the progress bar is still closed below.
    if (auto* gef = v && !getFName(0).isEmpty() ? dynamic_cast<Gef_*>(v->GetDB(Gef_::elementPath())) : nullptr)
        gef->createXML(path, options);
    rsMainProgressBar::close();
}

// ---- Calculation comparison commands ------------------------------------------------------

namespace {
// The test flags of a comparison command: cleared for the run, put back on every exit.
struct TestFlagsCleared
{
    // The initialiser reads the old flags before the body sets them to 0; in the other order 0
    // would be saved and put back.
    TestFlagsCleared() : saved(QOR::global::rs_getTestFlags()) { QOR::global::rs_setTestFlags(0); }
    ~TestFlagsCleared() { QOR::global::rs_setTestFlags(saved); }
    unsigned long saved;
};
} // namespace

// sub picks the test class, the data area and the options; label only words the message, and slot
// is only the name given to the permission check. A sub that matches no branch runs nothing and is
// reported as NICHT, because ok starts as false.
void rsDroMainWindow::runEurCompare(const char* slot, const QString& sub, const QString& label)
{
    if (!developerSlotAllowed(slot))
        return;
    if (!QOR::Project::isModiActive(0x200))
        qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("QOR::Project::isModiActive( PROGRAM_MODE::EUE )"));
    // Lives until the function ends, so the flags are still 0 when the message is shown and come
    // back after it.
    TestFlagsCleared flags;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    auto area = [v](const char* key) { return v ? v->child(QLatin1String(key)) : nullptr; };
    QHash<QString, QVariant> options;
    // MOSS and ZM use the same test class on the same area; these keys and Sub_Test_Name, for
    // example "MOSS_UEB", are what tells the two runs apart.
    if (sub == QLatin1String("MOSS"))
        options.insert(QStringLiteral("MOSS_Test"), true);
    else if (sub == QLatin1String("ZM"))
        options.insert(QStringLiteral("ZM_Test"), true);
    options.insert(QStringLiteral("Sub_Test_Name"), sub + QStringLiteral("_UEB"));
    const QString file = getFName(0);
    bool ok = false;
    if (sub == QLatin1String("EUR")) {
        KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        ok = EurTest(konto ? konto->kont() : nullptr).run(file, 3, options);
    } else if (sub == QLatin1String("MOSS") || sub == QLatin1String("ZM")) {
        ok = VaTest(area("Va_[M]")).run(file, 3, options);
    } else if (sub == QLatin1String("USTVA")) {
        ok = UstVaTest(area("Va_[M]")).run(file, 3, options);
    } else if (sub == QLatin1String("UST")) {
        ok = UstTest(area("Ust_[M]")).run(file, 3, options);
    } else if (sub == QLatin1String("GST")) {
        ok = GstTest(area("Gst_[M]")).run(file, 3, options);
    }
    QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                  QStringLiteral("%1 %2 fehlerfrei durchlaufen").arg(label, ok ? QString() : QStringLiteral("NICHT")));
}

void rsDroMainWindow::CalcCompareEUR_EUR() { runEurCompare("CalcCompareEUR_EUR", QStringLiteral("EUR"), QStringLiteral("EUR_Test")); }
void rsDroMainWindow::CalcCompareEUR_GST() { runEurCompare("CalcCompareEUR_GST", QStringLiteral("GST"), QStringLiteral("GST_Test")); }
void rsDroMainWindow::CalcCompareEUR_MOSS() { runEurCompare("CalcCompareEUR_MOSS", QStringLiteral("MOSS"), QStringLiteral("MOSS_Test")); }
void rsDroMainWindow::CalcCompareEUR_UST() { runEurCompare("CalcCompareEUR_UST", QStringLiteral("UST"), QStringLiteral("UST_Test")); }
void rsDroMainWindow::CalcCompareEUR_USTVA() { runEurCompare("CalcCompareEUR_USTVA", QStringLiteral("USTVA"), QStringLiteral("USTVA_Test")); }
void rsDroMainWindow::CalcCompareEUR_ZM() { runEurCompare("CalcCompareEUR_ZM", QStringLiteral("ZM"), QStringLiteral("ZM_Test")); }

void rsDroMainWindow::CalcCompareCsv()
{
    if (!developerSlotAllowed("CalcCompareCsv"))
        return;
    // The braces matter: with round brackets the line would declare a function named reader
    // instead of creating an object.
    csvReader reader{QString()};
    csvImportTest test(&reader);
    QString message = QStringLiteral("csvImportTest NICHT fehlerfrei durchlaufen.\nBitte überprüfen");
    QHash<QString, QVariant> options;
    // options starts empty, so the file count can only come from the run itself. A run that
    // succeeds without leaving a count keeps the failure text set above.
    if (test.run(QString(), 3, options) && options.contains(QStringLiteral("AnzahlTestDateien")))
        message = QStringLiteral("csvImportTest durchlaufen.\nAnzahl getesteter Dateien: %1")
                      .arg(options.value(QStringLiteral("AnzahlTestDateien")).toInt());
    QorServices::Message::message(this, QStringLiteral("Hinweis"), message);
}

void rsDroMainWindow::CalcCompareGef()
{
    if (!developerSlotAllowed("CalcCompareGef") || !QOR::Project::isModiActive(0x8))
        return;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    QHash<QString, QVariant> options;
    GefTest test(v ? v->child(QStringLiteral("Gef_[M]")) : nullptr);
    // With this flag the run gets the calculation option and no progress bar from here; otherwise
    // the bar is opened and closed around it. The result of run is not evaluated in either branch.
    if (QOR::global::rs_getTestFlags() & 0x20000) {
        options.insert(QStringLiteral("berechnung"), true);
        test.run(getFName(0), 3, options);
        return;
    }
    rsMainProgressBar::start(QStringLiteral("CalcCompareGef"), 0, 1, true, true);
    test.run(getFName(0), 3, options);
    rsMainProgressBar::close();
}
