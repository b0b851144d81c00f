// Developer commands 122-128: ELSTER objections and annual returns from sample or JSON data,
// validated, previewed, or sent as a test and printed.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/jahresvezavedata.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/dataview/viewcontrollerbase.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/elster/qorelstercertificate.h"
#include "kgui20/elster/qorelstereinspruchdata.h"
#include "kgui20/elster/qorelstersettings.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/elster/qorprintjoboptions.h"
#include "kgui20/rscommonapplication.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/message.h"
#include "mainapp/testmode/venotest.h"
#include <QJsonParseError>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// Prefers the application's main widget as parent for boxes and file dialogs; the given window
// serves when there is no application object or it has no main widget.
QWidget* elsterDebugParent(QWidget* fallback)
{
    rsCommonApplication* app = rsCommonApplication::instance();
    return app && app->commonMainWidget() ? app->commonMainWidget() : fallback;
}

void elsterDebugError(QWidget* parent, const QString& text) { qorMessageError(parent, text, false, QStringLiteral("Fehler")); }

// The %1 takes the number of the reason, so the second sample title begins with "2. Lorem ipsum".
const QString LoremTitle = QStringLiteral("%1. Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed diam nonumy");
const QString LoremText = QStringLiteral(
    "Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed diam nonumy eirmod tempor invidunt ut labore et dolore magn"
    "a aliquyam erat, sed diam voluptua. At vero eos et accusam et justo duo dolores et ea rebum. Stet clita kasd gubergren, "
    "no sea takimata sanctus est Lorem ipsum dolor sit amet. Lorem ipsum dolor sit amet, consetetur sadipscing elitr, sed dia"
    "m nonumy eirmod tempor invidunt ut labore et dolore magna aliquyam erat, sed diam voluptua. At vero eos et accusamus.");

// The file's text, or empty with the error box shown.
bool readElsterJson(QWidget* parent, const QString& caption, QString* text)
{
    // An empty path does not exist either, so it ends in the same error box as a missing file,
    // with nothing after "Datei:".
    const QString path = rsFileDialog::getOpenFileName(parent, caption, QString(), QStringLiteral("*.json"));
    if (!QFileInfo::exists(path)) {
        elsterDebugError(parent, QStringLiteral("Datei ist nicht vorhanden. [Datei:%1]").arg(path));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        elsterDebugError(parent, QStringLiteral("Datei konnte leider nicht lesend geladen werden. [Datei:%1]").arg(path));
        return false;
    }
    QTextStream in(&f);
    // The codec must be set before reading. Otherwise the stream would decode with the locale's
    // codec and could garble umlauts in UTF-8 data.
    in.setCodec("UTF-8");
    *text = in.readAll();
    // Success means only that the file was read. Whether its text is usable JSON is left to the
    // parser in the caller.
    return true;
}
} // namespace

// 122 and 123 build a sample objection, 124 and 125 read one from JSON, and 126 to 128 read an
// annual return. The last branch takes any id not named before it and sends, so callers must pass
// only ids from this range.
void debugElsterTestAction(rsDroMainWindow* w, int id)
{
    QWidget* parent = elsterDebugParent(w);
    qorElsterTaxGui gui(parent);
    // Copies of the filing: owner 1, the copy kinds 8, with the computation, one each.
    qorPrintJobOptions printing(1, 8, true, 1, QString());
    if (id == 122 || id == 123) {
        // The result of getFInhalt() is not used here. A missing case is tolerated, as the sample
        // data do not come from it.
        if (EPA_* epa = EPA(ProjektIndex::activeIndex()))
            epa->getFInhalt(true);
        QList<ElsterAPI::BegruendungItem> reasons;
        // Three reasons with the same text and numbered titles, enough to show how several reasons
        // follow one another.
        for (int n = 1; n <= 3; ++n)
            reasons << ElsterAPI::BegruendungItem(LoremTitle.arg(n), LoremText, false);
        // The authorised recipient comes first, and the assisting person is asked only if there is
        // none. If both are empty, the objection goes on with an empty person.
        ElsterAPI::Person person = qorElsterSettings::getEmpfangsbevollmaechtigten(QorServices::BesitzerType(1));
        if (person.isEmpty())
            person = qorElsterSettings::getMitwirkenden(QorServices::BesitzerType(1), false, true);
        qorElsterEinspruchData data(QorServices::BesitzerType(1), QString(), QDate::currentDate(), person, reasons, false);
        // 122 stops at the preview. With 123, printing depends on a successful send, because only
        // then is there a filing to print copies of.
        if (id == 122)
            gui.preview(data, 18);
        else if (gui.send(data, qorElsterCertificate(), true, false, true))
            gui.print(data, printing);
        return;
    }
    // Decides the caption of the file dialog as well as the parser, so the user must pick a file
    // that matches the command.
    const bool objection = id == 124 || id == 125;
    QString text;
    if (!readElsterJson(parent, objection ? QStringLiteral("Einspruch-Daten öffnen ...") : QStringLiteral("Jahresvezave-Daten öffnen ..."), &text))
        return;
    // Zero-initialised, which equals NoError. The parser receives it by reference, and it must be
    // checked before the parsed data are used.
    QJsonParseError error{};
    if (objection) {
        const ElsterAPI::EinspruchData parsed = ElsterAPI::EinspruchData::fromJson(text, error);
        if (error.error != QJsonParseError::NoError) {
            elsterDebugError(parent, QStringLiteral("Beim Lesen der JSON-Daten ist ein Fehler aufgetreten: %1").arg(error.errorString()));
            return;
        }
        // Unlike the sample, the owner, number, date, person, reasons and suspension flag all come
        // from the file.
        qorElsterEinspruchData data(QorServices::BesitzerType(parsed.getBesitzer()), parsed.getVezaveData().getVezavenummer(),
                                    parsed.getBescheiddatum(), parsed.getPerson(), parsed.getBegruendungen(), parsed.isAdV());
        if (id == 124)
            gui.preview(data, 18);
        else if (gui.send(data, qorElsterCertificate(), true, false, true))
            gui.print(data, printing);
        return;
    }
    const ElsterAPI::JahresvezaveData parsed = ElsterAPI::JahresvezaveData::fromJson(text, error);
    if (error.error != QJsonParseError::NoError) {
        elsterDebugError(parent, QStringLiteral("Beim Lesen der JSON-Daten ist ein Fehler aufgetreten: %1").arg(error.errorString()));
        return;
    }
    // The one parsed return is wrapped in a list, since the data class takes several. It is tied
    // to the tax object of the active case.
    qorElsterJahresvezaveData data(QList<ElsterAPI::JahresvezaveData>{parsed}, GetVezavePtrGlobal(ProjektIndex::activeIndex()), 3);
    data.setDataCollected(true);
    // With automatic cleanup off, the explicit cleanup() at the end has to do it. It runs after
    // validation, preview and sending, whether or not they succeeded, so no return may be added in
    // between.
    data.setAutoCleanupEnabled(false);
    if (id == 126) {
        gui.validate(data, true);
    } else if (id == 127) {
        gui.previewFiling(data, 18);
    } else if (gui.send(data, qorElsterCertificate(), true, false, true)) {
        // Only this branch replaces the printer, and only after a successful send; the objections
        // print with the options as built above.
        printing.setPrinter(rsPrinterList::getPrivatePrinter(QStringLiteral("JSON-TestPrinter"), QString()));
        gui.print(data, printing);
    }
    data.handler().cleanup();
}
