#include "inc/export/gdp/gdpdufabu.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpdutablefile.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/casefile/getfabuglobalexternal.h"
#include <QDate>
#include <QSqlQuery>
#include <QVariant>

namespace {
using C = GdpduColumn;

QSqlDatabase* fabuDb()
{
    FabuGlobal* f = GetFabuGlobalExternal(1);
    return f ? f->GetDBConnectFabu_Ptr() : nullptr;
}

// The bounds of the calendar year, both inclusive.
QVariantList yearBounds(int year)
{
    return {QDate(year, 1, 1).toString(Qt::ISODate), QDate(year, 12, 31).toString(Qt::ISODate)};
}

const QStringList tripKinds{QStringLiteral("Dienstreise"),
                            QStringLiteral("Einsatzwechseltätigkeit"),
                            QStringLiteral("Fahrtätigkeit"),
                            QStringLiteral("Privatfahrt"),
                            QStringLiteral("Fahrt zur Arbeit"),
                            QStringLiteral("Fahrt von der Arbeit"),
                            QStringLiteral("Fahrt zum doppelten Haushalt"),
                            QStringLiteral("Fahrt vom doppelten Haushalt"),
                            QStringLiteral("Privatfahrt(mit Details)")};
const QStringList vehicleKinds{QStringLiteral("Pkw"),   QStringLiteral("Motorrad"), QStringLiteral("Motorroller"),
                               QStringLiteral("Moped"), QStringLiteral("Mofa"),     QStringLiteral("Fahrrad")};
const QStringList acquisitionKinds{QStringLiteral("gekauft"), QStringLiteral("geleast"), QStringLiteral("gemietet")};
const QStringList costKinds{QStringLiteral("nicht gesetzt"),
                            QStringLiteral("AfA & Betriebsstoffe"),
                            QStringLiteral("Reparaturen & Inspektionen"),
                            QStringLiteral("Pflege"),
                            QStringLiteral("Steuer"),
                            QStringLiteral("Versicherungen"),
                            QStringLiteral("Leasingrate"),
                            QStringLiteral("Zinsen"),
                            QStringLiteral("Sonstiges"),
                            QStringLiteral("Benzin"),
                            QStringLiteral("Miete")};
const QStringList placeKinds{QStringLiteral("Sonstige"), QStringLiteral("Tätigkeitsstätte"), QStringLiteral("Wohnort")};
} // namespace

namespace {
GdpduQueryTable fabuFahrtenTable(QString& header, QString& types, int year)
{
    header = QStringLiteral("FahrtID;FahrzeugID;FahrerID;Art;Start;Ziel;Ueber;Geschaeftspartner;Zweck;DatumAbfahrt;"
                            "ZeitAbfahrt;KilometerstandAbfahrt;DatumAnkunft;ZeitAnkunft;KilometerstandAnkunft;"
                            "Erfassungsdatum;geloescht;LetzteAenderung");
    // Odometer readings are stored with decimals: declared with two, as written.
    types = QStringLiteral("Numeric;Numeric;Numeric;AlphaNumeric;AlphaNumeric;AlphaNumeric;AlphaNumeric;AlphaNumeric;"
                           "AlphaNumeric;AlphaNumeric;AlphaNumeric;Numeric>Accuracy:2;AlphaNumeric;AlphaNumeric;"
                           "Numeric>Accuracy:2;AlphaNumeric;Numeric;AlphaNumeric");
    // Only trips of vehicles that are protected and not deleted.
    const QString sql = QStringLiteral(
        "SELECT a.FahrtID, a.FahrzeugID AS fzgID, b.FahrzeugID, b.geschuetzt, a.FahrerID, a.Art AS myArt, "
        "a.Start, a.Ziel, a.Ueber, a.Geschaeftspartner, a.Zweck, a.DatumAbfahrt, a.ZeitAbfahrt, "
        "a.KilometerstandAbfahrt, a.DatumAnkunft, a.ZeitAnkunft, a.KilometerstandAnkunft, a.Erfassungsdatum, "
        "a.geloescht, a.LetzteAenderung "
        "FROM fabuFahrten a, fabuFahrzeuge b "
        "WHERE b.fzGeloescht = 0 AND a.FahrzeugID = b.FahrzeugID AND b.geschuetzt = 1 "
        "AND (substr(a.DatumAbfahrt, 1, 10) >= ? AND substr(a.DatumAbfahrt, 1, 10) <= ?) "
        "ORDER BY a.FahrtID");
    return {fabuDb(), sql, yearBounds(year),
                          {{0, C::Bare},
                           {1, C::Bare},
                           {4, C::Bare},
                           {5, C::Code, &tripKinds},
                           {6, C::Text},
                           {7, C::Text},
                           {8, C::Text},
                           {9, C::Text},
                           {10, C::Text},
                           {11, C::Date},
                           {12, C::Text},
                           {13, C::Bare},
                           {14, C::Date},
                           {15, C::Text},
                           {16, C::Bare},
                           {17, C::Date},
                           {18, C::Bare},
                           {19, C::Date}}, QStringLiteral(";;;;;;;;;;;;;;;;;")};
}

GdpduQueryTable fabuFahrerTable(QString& header, QString& types)
{
    header = QStringLiteral("FahrerID;Name;Vorname;Strasse;Plz;Ort");
    types = QStringLiteral("Numeric;AlphaNumeric;AlphaNumeric;AlphaNumeric;AlphaNumeric;AlphaNumeric");
    return {fabuDb(), QStringLiteral("SELECT FahrerID, Name, Vorname, Strasse, Plz, Ort FROM fabuFahrer "
                                         "WHERE fhrrGeloescht = 0 ORDER BY FahrerID"),
                          {}, {{0, C::Bare}, {1, C::Text}, {2, C::Text}, {3, C::Text}, {4, C::Text}, {5, C::Text}}, QStringLiteral(";;;;;")};
}

GdpduQueryTable fabuFahrzeugeTable(QString& header, QString& types)
{
    // The blank before "Marke" is part of the published column name.
    header = QStringLiteral("FahrzeugID;Kennzeichen;Art; Marke;Listenpreis;Vorvezaveabzug;Leasing;Datum;Kosten;Dauer;"
                            "Rate;HalterID;StandardFahrerID;geschuetzt;Anfangskilometerstand;umsatzvezavepflichtig;"
                            "Anschaffungsart;Treibstoffart1;Treibstoffeinheit1;Treibstoffart2;Treibstoffeinheit2");
    types = QStringLiteral("Numeric;AlphaNumeric;AlphaNumeric;Numeric>Accuracy:2;Numeric;Numeric;Date;"
                           "Numeric>Accuracy:2;Numeric;Numeric>Accuracy:2Numeric;Numeric;Numeric;Numeric;Numeric;"
                           "AlphaNumeric;AlphaNumeric;AlphaNumeric;AlphaNumeric;");
    const QString sql = QStringLiteral(
        "SELECT FahrzeugID, Kennzeichen, Art, Marke, Listenpreis, Vorvezaveabzug, Leasing, Datum, Kosten, Dauer, Rate, "
        "HalterID, StandardFahrerID, geschuetzt, Anfangskilometerstand, umsatzvezavepflichtig, Anschaffungsart, "
        "Treibstoffart1, Treibstoffeinheit1, Treibstoffart2, Treibstoffeinheit2 "
        "FROM fabuFahrzeuge WHERE fzGeloescht = 0 ORDER BY FahrzeugID");
    return {fabuDb(), sql, {},
                          {{0, C::Bare},
                           {1, C::Text},
                           {2, C::Code, &vehicleKinds},
                           {3, C::Text},
                           {4, C::Bare},
                           {5, C::Bare},
                           {6, C::Bare},
                           {7, C::Date},
                           {8, C::Bare},
                           {9, C::Bare},
                           {10, C::Bare},
                           {11, C::Bare},
                           {12, C::Bare},
                           {13, C::Bare},
                           {14, C::Bare},
                           {15, C::Bare},
                           {16, C::Code, &acquisitionKinds},
                           {17, C::Text},
                           {18, C::Text},
                           {19, C::Text},
                           {20, C::Text}}, QString(20, QLatin1Char(';'))};
}

GdpduQueryTable fabuGeschaeftspartnerTable(QString& header, QString& types)
{
    header = QStringLiteral("GeschaeftspartnerID;Name;OrtID");
    types = QStringLiteral("Numeric;AlphaNumeric;Numeric");
    return {fabuDb(), QStringLiteral("SELECT GeschaeftspartnerID, Name, OrtID FROM fabuGeschaeftspartner "
                                         "ORDER BY GeschaeftspartnerID"),
                          {}, {{0, C::Bare}, {1, C::Text}, {2, C::Bare}}, QStringLiteral(";;")};
}

GdpduQueryTable fabuKostenartenTable(QString& header, QString& types)
{
    header = QStringLiteral("KostenartID;Bezeichnung;Vezavesatz;Art");
    types = QStringLiteral("Numeric;AlphaNumeric;Numeric>Accuracy:2;AlphaNumeric");
    return {fabuDb(), QStringLiteral("SELECT KostenartID, Bezeichnung, Vezavesatz, Art FROM fabuKostenarten "
                                         "ORDER BY KostenartID"),
                          {}, {{0, C::Bare}, {1, C::Text}, {2, C::Bare}, {3, C::Code, &costKinds}}, QStringLiteral(";;;")};
}

GdpduQueryTable fabuKostenTable(QString& header, QString& types, int year)
{
    header = QStringLiteral("KostenID;FahrzeugID;Datum;KostenartID;Belegnummer;Buchungstext;Betrag;Vezavesatz;"
                            "Kilometerstand;Zusatzinfo");
    types = QStringLiteral("Numeric;Numeric;AlphaNumeric;Numeric;Numeric;AlphaNumeric;Numeric>Accuracy:2;"
                           "Numeric>Accuracy:2;Numeric>Accuracy:2;AlphaNumeric");
    const QString sql = QStringLiteral(
        "SELECT KostenID, FahrzeugID, Datum, KostenartID, Belegnummer, Buchungstext, Betrag, Vezavesatz, "
        "Kilometerstand, Zusatzinfo FROM fabuKosten "
        "WHERE (substr(Datum, 1, 10) >= ? AND substr(Datum, 1, 10) <= ?) ORDER BY KostenID");
    return {fabuDb(), sql, yearBounds(year),
                          {{0, C::Bare},
                           {1, C::Bare},
                           {2, C::Date},
                           {3, C::Bare},
                           {4, C::Bare},
                           {5, C::Text},
                           {6, C::Decimal2},
                           {7, C::Bare},
                           {8, C::Bare},
                           {9, C::Text}}, QStringLiteral(";;;;;;;;;")};
}

GdpduQueryTable fabuOrteTable(QString& header, QString& types)
{
    header = QStringLiteral("OrtID;Bezeichnung;Art");
    types = QStringLiteral("Numeric;AlphaNumeric;AlphaNumeric");
    return {fabuDb(), QStringLiteral("SELECT OrtID, Bezeichnung, Art FROM fabuOrte ORDER BY OrtID"), {},
                          {{0, C::Bare}, {1, C::Text}, {2, C::Code, &placeKinds}}, QStringLiteral(";;")};
}

GdpduQueryTable fabuRoutenTable(QString& header, QString& types)
{
    header = QStringLiteral("RouteID;Start;Ziel;Ueber;Entfernung");
    types = QStringLiteral("Numeric;Numeric;Numeric;AlphaNumeric;Numeric>Accuracy:2");
    return {fabuDb(), QStringLiteral("SELECT RouteID, Start, Ziel, Ueber, Entfernung FROM fabuRouten "
                                         "ORDER BY RouteID"),
                          {}, {{0, C::Bare}, {1, C::Bare}, {2, C::Bare}, {3, C::Text}, {4, C::Bare}}, QStringLiteral(";;;;")};
}

GdpduQueryTable fabuTankenTable(QString& header, QString& types, int year)
{
    header = QStringLiteral("TankenID;FahrzeugID;Datum;Kilometerstand;Menge;Betrag;Vezavesatz;Vollgetankt;"
                            "Treibstoffart");
    types = QStringLiteral("Numeric;Numeric;AlphaNumeric;Numeric>Accuracy:2;Numeric>Accuracy:2;Numeric>Accuracy:2;"
                           "Numeric>Accuracy:2;Numeric;AlphaNumeric");
    const QString sql = QStringLiteral(
        "SELECT TankenID, FahrzeugID, Datum, Kilometerstand, Menge, Betrag, Vezavesatz, Vollgetankt, Treibstoffart "
        "FROM fabuTanken WHERE (substr(Datum, 1, 10) >= ? AND substr(Datum, 1, 10) <= ?) ORDER BY TankenID");
    return {fabuDb(), sql, yearBounds(year),
                          {{0, C::Bare},
                           {1, C::Bare},
                           {2, C::Date},
                           {3, C::Bare},
                           {4, C::Bare},
                           {5, C::Decimal2},
                           {6, C::Bare},
                           {7, C::Bare},
                           {8, C::Text}}, QStringLiteral(";;;;;;;;")};
}

GdpduQueryTable fabuZweckeTable(QString& header, QString& types)
{
    header = QStringLiteral("ZweckID;Zweck");
    types = QStringLiteral("Numeric;AlphaNumeric");
    return {fabuDb(), QStringLiteral("SELECT ZweckID, Zweck FROM fabuZwecke ORDER BY ZweckID"), {},
                          {{0, C::Bare}, {1, C::Text}}, QStringLiteral(";")};
}

} // namespace

int buildFabuFahrtenTable(QString& header, QString& types, QString& rows, int year, QString* error)
{
    return gdpduBuildRows(fabuFahrtenTable(header, types, year), header, types, rows, error);
}

int buildFabuFahrerTable(QString& header, QString& types, QString& rows, QString* error)
{
    return gdpduBuildRows(fabuFahrerTable(header, types), header, types, rows, error);
}

int buildFabuFahrzeugeTable(QString& header, QString& types, QString& rows, QString* error)
{
    return gdpduBuildRows(fabuFahrzeugeTable(header, types), header, types, rows, error);
}

int buildFabuGeschaeftspartnerTable(QString& header, QString& types, QString& rows, QString* error)
{
    return gdpduBuildRows(fabuGeschaeftspartnerTable(header, types), header, types, rows, error);
}

int buildFabuKostenartenTable(QString& header, QString& types, QString& rows, QString* error)
{
    return gdpduBuildRows(fabuKostenartenTable(header, types), header, types, rows, error);
}

int buildFabuKostenTable(QString& header, QString& types, QString& rows, int year, QString* error)
{
    return gdpduBuildRows(fabuKostenTable(header, types, year), header, types, rows, error);
}

int buildFabuOrteTable(QString& header, QString& types, QString& rows, QString* error)
{
    return gdpduBuildRows(fabuOrteTable(header, types), header, types, rows, error);
}

int buildFabuRoutenTable(QString& header, QString& types, QString& rows, QString* error)
{
    return gdpduBuildRows(fabuRoutenTable(header, types), header, types, rows, error);
}

int buildFabuTankenTable(QString& header, QString& types, QString& rows, int year, QString* error)
{
    return gdpduBuildRows(fabuTankenTable(header, types, year), header, types, rows, error);
}

int buildFabuZweckeTable(QString& header, QString& types, QString& rows, QString* error)
{
    return gdpduBuildRows(fabuZweckeTable(header, types), header, types, rows, error);
}

int listGdpduFabuYears(QStringList& years)
{
    QSqlDatabase* db = fabuDb();
    if (!db || !db->isOpen())
        return 0;
    QSqlQuery q(*db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT FahrtID, DatumAbfahrt, DatumAnkunft, Erfassungsdatum, geloescht, "
                               "LetzteAenderung FROM fabuFahrten ORDER BY DatumAbfahrt DESC")))
        return 0;
    int count = 0;
    while (q.next()) {
        const QDate d = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
        if (!d.isValid())
            continue;
        const QString y = QString::number(d.year());
        if (!years.contains(y)) {
            years << y;
            ++count;
        }
    }
    return count;
}

int exportGdpduFabu(GDPDUExportInfo* job, int yearSlot, QProgressBar* progress, rsDomDocumentExportTree* tree)
{
    const int year = yearSlot >= 0 && yearSlot < job->m_Years.size() ? job->m_Years[yearSlot].m_Year : 0;
    const QString suffix = QString::number(year - 2000) + QStringLiteral(".txt");
    const QStringList stems = GDPDUExportInfo::fileStems(GDPDUExportInfo::KindFabu);
    return gdpduExportTables(
        job, tree, fabuTableFileWriter(), suffix, stems, stems,
        [year](int pos, GdpduTableText& t) {
            switch (pos) {
            case 0: gdpduStreamRows(t, fabuFahrtenTable(t.header, t.types, year)); break;
            case 1: gdpduStreamRows(t, fabuFahrerTable(t.header, t.types)); break;
            case 2: gdpduStreamRows(t, fabuFahrzeugeTable(t.header, t.types)); break;
            case 3: gdpduStreamRows(t, fabuGeschaeftspartnerTable(t.header, t.types)); break;
            case 4: gdpduStreamRows(t, fabuKostenartenTable(t.header, t.types)); break;
            case 5: gdpduStreamRows(t, fabuKostenTable(t.header, t.types, year)); break;
            case 6: gdpduStreamRows(t, fabuOrteTable(t.header, t.types)); break;
            case 7: gdpduStreamRows(t, fabuRoutenTable(t.header, t.types)); break;
            case 8: gdpduStreamRows(t, fabuTankenTable(t.header, t.types, year)); break;
            case 9: gdpduStreamRows(t, fabuZweckeTable(t.header, t.types)); break;
            }
        },
        progress);
}
