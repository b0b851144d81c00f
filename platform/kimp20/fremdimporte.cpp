#include "fremdimporte.h"
#include "kimp20/formulardatenimport.h"
#include "kkont20/kontframework.h"
#include "kcore20/casefile/caseparts.h"
#include "kcore20/data/eurotype.h"
#include "QorSdkCore/wholefilewriter.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QDomDocument>
#include <QFile>
#include <functional>

namespace {
void record(QWidget* parent, const QString& line)
{
    rs_fremdimportCalls() << line;
    QorServices::Message::notAvailable(parent);
}
} // namespace

QStringList& rs_fremdimportCalls()
{
    static QStringList calls;
    return calls;
}

namespace {
// The assistant's steps: the introduction (go on or cancel), the file, the import, the outcome.
int runAssistant(QWidget* parent, const QString& title, const QString& introduction, const QString& given,
                 const QString& filter, const std::function<int(const QString&, QString&)>& import)
{
    if (!parent)
        parent = QorServices::DialogHelper::getDialogParent();
    if (QorServices::Message::message(parent, title, rs_replaceMacroText(introduction),
                                      {QStringLiteral("Weiter"), QStringLiteral("Abbrechen")}, 0)
        != 0)
        return 0;
    const QString path = given.isEmpty() ? rsFileDialog::getOpenFileName(parent, QStringLiteral("Exportierte Datei wählen"),
                                                                         QorPlatformApi::Folders::userHome(), filter)
                                         : given;
    if (path.isEmpty())
        return 0;
    QString error;
    const int n = import(path, error);
    if (n < 0) {
        QorServices::Message::message(parent, title, error.toHtmlEscaped());
        return 0;
    }
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->updateVezaveData();
    QorServices::Message::message(parent, title,
                                  QStringLiteral("%1 Einträge wurden übernommen. Bitte prüfen Sie die Daten in den Eingabemasken.").arg(n));
    return n;
}

DatenBase* activeCase() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
int taxYear() { return QOR::global::GetGlobal() ? QOR::global::GetGlobal()->getVezavejahr() : GlobalInst::ProgramYear; }

QString sourceName(XmlFormularImportAssi_::ImportSourceType source)
{
    switch (source) {
    case XmlFormularImportAssi_::Vestaro: return QStringLiteral("VENO Vestaro");
    case XmlFormularImportAssi_::Tivendo: return QStringLiteral("Tivendo");
    case XmlFormularImportAssi_::Quarnel: return QStringLiteral("VENO Quarnel");
    case XmlFormularImportAssi_::Larnovo365: return QStringLiteral("VENO Larnovo 365");
    }
    return QString();
}
} // namespace

int HvWizzardDlg::start(QWidget* parent, HVImportArt art)
{
    rs_fremdimportCalls() << QStringLiteral("HvWizzardDlg %1").arg(int(art));
    const QString source = QStringLiteral("VENO Larnovo 2020 oder früher");
    return runAssistant(parent, QStringLiteral("Import aus dem VENO Larnovo 2020 oder früher"),
                        QStringLiteral("<p>Dieser Assistent übernimmt die Mietobjekte, die Sie im VENO Larnovo 2020 oder "
                                       "früher als CSV-Datei exportiert haben, in die Eingabemasken für die Vermietung.</p>"),
                        QString(), QStringLiteral("CSV-Dateien (*.csv)"), [&source](const QString& path, QString& error) {
                            return Formulardatenimport::importHvCsv(path, activeCase(), source, error);
                        });
}

int rs_xmlFormularImport(unsigned long kind, const QString& file, const QString& title, const QString& introduction,
                         XmlFormularImportAssi_::ImportSourceType source)
{
    rs_fremdimportCalls() << QStringLiteral("rs_xmlFormularImport %1 %2 %3").arg(kind).arg(int(source)).arg(title);
    const Formulardatenimport::Bereich bereich = kind == 8 ? Formulardatenimport::Buero : Formulardatenimport::Vermietung;
    const QString name = sourceName(source);
    return runAssistant(nullptr, title, introduction, file, QStringLiteral("Formulardaten (*.xml)"),
                        [&](const QString& path, QString& error) {
                            return Formulardatenimport::importXml(path, activeCase(), taxYear(), bereich, name, error);
                        });
}

namespace {
// An ELSTER file carries the data set inside its "Elster" root; a bare data set is taken as it is.
QByteArray datensatzXml(const QByteArray& xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml) || doc.documentElement().tagName() != QLatin1String("Elster"))
        return xml;
    const QDomNodeList sets = doc.elementsByTagName(QStringLiteral("Einkommensteuererklaerung"));
    if (sets.isEmpty())
        return xml;
    QDomDocument inner;
    inner.appendChild(inner.importNode(sets.at(0), true));
    return inner.toByteArray();
}

// The inputs of a return's data set (as the program writes it for filing) into the case: the
// file must be the case's tax year and name only elements of the return's areas that the case
// can hold; anything else refuses the file whole before the case is touched.
int importDatensatz(const QString& path, DatenBase* fall, int year, QString& error)
{
    QFile file(path);
    if (!fall) {
        error = QStringLiteral("Es ist kein Fall geöffnet.");
        return -1;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(path));
        return -1;
    }
    QString why;
    const ElsterAPI::Erklaerungsdatensatz d = ElsterAPI::Erklaerungsdatensatz::fromXml(datensatzXml(file.readAll()), &why);
    const QString refused = QStringLiteral("Die Datei %1 wurde nicht übernommen: ").arg(QDir::toNativeSeparators(path));
    if (d.isEmpty()) {
        error = refused + why + QLatin1Char('.');
        return -1;
    }
    if (d.jahr != year) {
        error = refused + QStringLiteral("sie enthält eine Erklärung für %1, der Fall gilt für %2.").arg(d.jahr).arg(year);
        return -1;
    }
    const QStringList areas = ElsterAPI::Erklaerungsdatensatz::bereiche();
    Vezave probe;
    for (const ElsterAPI::ErklaerungFeld& f : d.felder) {
        const QString area = f.element.section(QLatin1Char('['), 0, 0);
        DatenBase* e = areas.contains(area) ? probe.GetDB(f.element, false, true, true) : nullptr;
        if (!e || !e->setValue(f.name, f.wert)) {
            error = refused + QStringLiteral("das Feld %1 gehört zu keiner Eingabe der Einkommensteuererklärung.").arg(f.name);
            return -1;
        }
    }
    for (const ElsterAPI::ErklaerungFeld& f : d.felder)
        if (DatenBase* e = fall->GetDB(f.element, false, true, true))
            e->setValue(f.name, f.wert);
    return d.felder.size();
}
} // namespace

int rs_ElsterXmlImport(int kind, const QString& path)
{
    rs_fremdimportCalls() << QStringLiteral("rs_ElsterXmlImport %1 %2").arg(kind).arg(path).trimmed();
    const int n = runAssistant(nullptr, QStringLiteral("Import von ELSTER-Daten"),
                               QStringLiteral("<p>Dieser Assistent übernimmt die Eingaben einer Einkommensteuererklärung aus "
                                              "einer ELSTER-XML-Datei in Ihren Fall. Vorhandene Eingaben derselben Felder werden "
                                              "dabei überschrieben.</p>"),
                               path, QStringLiteral("ELSTER-Daten (*.xml)"), [](const QString& file, QString& error) {
                                   return importDatensatz(file, activeCase(), taxYear(), error);
                               });
    return n > 0 ? 16 : 0;
}

void importZMM2EST() { record(nullptr, QStringLiteral("importZMM2EST")); }
void importZMZ2EST() { record(nullptr, QStringLiteral("importZMZ2EST")); }

int importEST2Investitionsplanung(const QString& path)
{
    record(nullptr, QStringLiteral("importEST2Investitionsplanung ") + path);
    return 1;
}

namespace {
const QString EurQuelle = QStringLiteral("EÜR");

// The books an EÜR case file carries (its part "konten"), copied into scratch; empty when path is
// no case file with books (it is then read as a books database itself).
QString eurBooksInCaseFile(const QString& path, const QTemporaryDir& scratch)
{
    const QString name = QStringLiteral("eurcase-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QByteArray books;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'parts'")) && q.next()
            && q.exec(QStringLiteral("SELECT content FROM parts WHERE name = 'konten'")) && q.next())
            books = q.value(0).toByteArray();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!scratch.isValid() || !CaseParts::looksLikeDatabase(books))
        return QString();
    const QString copy = scratch.filePath(QStringLiteral("konten.sqlite"));
    return QOR::WholeFileWriter::writeAll(copy, books, nullptr, QOR::WholeFileWriter::Access::Private) ? copy : QString();
}

// The result of an EÜR's books (an accounts database, opened read-only) into the taxpayer's
// business income: one Ge0001_ entry named after the business, replacing an earlier one of this
// import. Books of another year, unreadable books or bookings without an account change nothing.
int importEurErgebnis(const QString& path, DatenBase* fall, int year, QString& error)
{
    const QString refused = QStringLiteral("Die Datei %1 wurde nicht übernommen: ").arg(QDir::toNativeSeparators(path));
    if (!fall) {
        error = QStringLiteral("Es ist kein Fall geöffnet.");
        return -1;
    }
    if (!QFileInfo(path).isFile()) {
        error = refused + QStringLiteral("sie existiert nicht.");
        return -1;
    }
    // An EÜR case file: its books are read from a private copy.
    QTemporaryDir scratch;
    const QString inCase = eurBooksInCaseFile(path, scratch);
    const QString booksPath = inCase.isEmpty() ? path : inCase;
    const QString name = QStringLiteral("eurimport-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool read = false;
    int booksYear = 0, unassigned = 0;
    qint64 income = 0, expenses = 0;
    QString business;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(booksPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        read = db.open() && q.exec(QStringLiteral("SELECT Wert FROM eurEinstellungen WHERE Schluessel = 'Jahr'"));
        if (read && q.next())
            booksYear = q.value(0).toInt();
        if (read && q.exec(QStringLiteral("SELECT COALESCE(NULLIF(TRIM(FirmenName), ''), TRIM(UnternehmerName)) FROM eurStammdaten")) && q.next())
            business = q.value(0).toString();
        read = read && rs_eurJahresergebnis(db, booksYear, &income, &expenses, &unassigned);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!read) {
        error = refused + QStringLiteral("sie ist keine lesbare Buchhaltung einer Einnahmen-Überschuss-Rechnung.");
        return -1;
    }
    if (booksYear != year) {
        error = refused + QStringLiteral("die Buchhaltung gilt für %1, der Fall für %2.").arg(booksYear).arg(year);
        return -1;
    }
    if (unassigned > 0) {
        error = refused + QStringLiteral("%1 Buchungszeilen haben noch kein Konto.").arg(unassigned);
        return -1;
    }
    DatenBase* area = fall->GetDB(QStringLiteral("Ea_[M]"));
    if (!area) {
        error = QStringLiteral("Die Einkünfte des Falls können nicht geändert werden.");
        return -1;
    }
    int next = 1;
    for (DatenBase* e : area->childrenNamed(QStringLiteral("Ge0001_"))) {
        if (e->getValue(QStringLiteral("ge1_Importquelle")).toQString() == EurQuelle)
            e->release();
        else
            next = qMax(next, e->index() + 1);
    }
    DatenBase* e = area->GetDB(QStringLiteral("Ge0001_[%1]").arg(next));
    if (!e) {
        error = QStringLiteral("Die Einkünfte des Falls können nicht geändert werden.");
        return -1;
    }
    e->setValue(QStringLiteral("ge1_Betrieb"), DatenTyp(business.isEmpty() ? QStringLiteral("Betrieb laut EÜR") : business));
    e->setValue(QStringLiteral("ge1_Gewinn"), DatenTyp(EuroType::fromCent(income - expenses)));
    e->setValue(QStringLiteral("ge1_Importquelle"), DatenTyp(EurQuelle));
    return 1;
}
} // namespace

int rs_eurimport(unsigned long mode, int flag, const QString& dlgPath)
{
    const QString line = QStringLiteral("rs_eurimport 0x%1 %2 %3").arg(mode, 0, 16).arg(flag).arg(dlgPath).trimmed();
    // Into the books of an EÜR or a pre-declaration there is no other program's format to read.
    if (mode != 0x1) {
        record(nullptr, line);
        return 0;
    }
    rs_fremdimportCalls() << line;
    return runAssistant(nullptr, QStringLiteral("Import aus der Einnahmen-Überschuss-Rechnung"),
                        QStringLiteral("<p>Dieser Assistent übernimmt den Gewinn oder Verlust aus der Buchhaltung Ihrer "
                                       "Einnahmen-Überschuss-Rechnung in die Einkünfte aus Gewerbebetrieb. Ein früher so "
                                       "übernommener Betrieb wird dabei ersetzt.</p>"),
                        QString(), QStringLiteral("Buchhaltung oder EÜR-Fall (*.db *.sqlite *.eur*)"), [](const QString& file, QString& error) {
                            return importEurErgebnis(file, activeCase(), taxYear(), error);
                        });
}

int rs_eurTeilimportAssi()
{
    record(nullptr, QStringLiteral("rs_eurTeilimportAssi"));
    return 0;
}

int rs_importFabu(bool flag)
{
    record(nullptr, QStringLiteral("rs_importFabu %1").arg(flag ? 1 : 0));
    return 0;
}
