#include "fabuglobal.h"

namespace {
FabuGlobal*& activeRef()
{
    static FabuGlobal* f = nullptr;
    return f;
}

const QStringList& schema()
{
    static const QStringList s{
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuFahrzeuge (FahrzeugID INTEGER PRIMARY KEY, Kennzeichen TEXT, "
                       "Art INTEGER DEFAULT 0, Marke TEXT, Listenpreis REAL, Vorvezaveabzug INTEGER DEFAULT 0, "
                       "Leasing INTEGER DEFAULT 0, Datum TEXT, Kosten REAL, Dauer INTEGER, Rate REAL, HalterID INTEGER, "
                       "StandardFahrerID INTEGER, geschuetzt INTEGER NOT NULL DEFAULT 0, Anfangskilometerstand REAL, "
                       "umsatzvezavepflichtig INTEGER DEFAULT 0, Anschaffungsart INTEGER DEFAULT 0, "
                       "Treibstoffart1 TEXT, Treibstoffeinheit1 TEXT, Treibstoffart2 TEXT, Treibstoffeinheit2 TEXT, "
                       "fzGeloescht INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuFahrer (FahrerID INTEGER PRIMARY KEY, Name TEXT, Vorname TEXT, "
                       "Strasse TEXT, Plz TEXT, Ort TEXT, fhrrGeloescht INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuFahrten (FahrtID INTEGER PRIMARY KEY, FahrzeugID INTEGER, "
                       "FahrerID INTEGER, Art INTEGER DEFAULT 0, Start TEXT, Ziel TEXT, Ueber TEXT, "
                       "Geschaeftspartner TEXT, Zweck TEXT, DatumAbfahrt TEXT, ZeitAbfahrt TEXT, "
                       "KilometerstandAbfahrt REAL, DatumAnkunft TEXT, ZeitAnkunft TEXT, KilometerstandAnkunft REAL, "
                       "Erfassungsdatum TEXT, geloescht INTEGER NOT NULL DEFAULT 0, LetzteAenderung TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS fabuFahrtenAbfahrt ON fabuFahrten (DatumAbfahrt)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuGeschaeftspartner (GeschaeftspartnerID INTEGER PRIMARY KEY, "
                       "Name TEXT, OrtID INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuKostenarten (KostenartID INTEGER PRIMARY KEY, Bezeichnung TEXT, "
                       "Vezavesatz REAL, Art INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuKosten (KostenID INTEGER PRIMARY KEY, FahrzeugID INTEGER, "
                       "Datum TEXT, KostenartID INTEGER, Belegnummer INTEGER, Buchungstext TEXT, Betrag REAL, "
                       "Vezavesatz REAL, Kilometerstand REAL, Zusatzinfo TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuOrte (OrtID INTEGER PRIMARY KEY, Bezeichnung TEXT, "
                       "Art INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuRouten (RouteID INTEGER PRIMARY KEY, Start INTEGER, Ziel INTEGER, "
                       "Ueber TEXT, Entfernung REAL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuTanken (TankenID INTEGER PRIMARY KEY, FahrzeugID INTEGER, "
                       "Datum TEXT, Kilometerstand REAL, Menge REAL, Betrag REAL, Vezavesatz REAL, "
                       "Vollgetankt INTEGER DEFAULT 0, Treibstoffart TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS fabuZwecke (ZweckID INTEGER PRIMARY KEY, Zweck TEXT)"),
    };
    return s;
}
} // namespace

FabuGlobal::FabuGlobal() = default;

FabuGlobal::~FabuGlobal()
{
    if (activeRef() == this)
        activeRef() = nullptr;
}

bool FabuGlobal::open(const QString& path, QString* error) { return m_file.open(path, schema(), error); }

FabuGlobal* FabuGlobal::active() { return activeRef(); }
void FabuGlobal::setActive(FabuGlobal* fabu) { activeRef() = fabu; }
