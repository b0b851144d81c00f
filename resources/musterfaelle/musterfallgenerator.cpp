// Build tool: writes a sample case file from its readable description, with the program's own
// case model, file writer, ELSTER filing and local tax office, so that the shipped files always
// match what the program reads. Refuses (exit code 1) any line it cannot read, so a broken
// description fails the build.
//   musterfallgenerator <beschreibung.txt> <case file>
//
// Description lines (UTF-8, "#" starts a comment):
//   <data path>\<variable> = <value>     a value as a user types it (German formats)
//   <data path>\<variable> (<Typ>) = ...  the same for a variable its element does not declare:
//                                        Text, Zahl, Euro, Datum or Bool
//   Programmjahr = 2019                  the program year written into the header (default: this year)
//   Steuerjahr = 2018                    the tax year of the case (default: the year before the program year)
//   Gespeichert = <yyyy-MM-ddThh:mm:ss>  when the case was saved, as the file says (default: now)
//   Abgabe = <yyyy-MM-ddThh:mm:ss>       file the return through ELSTER at that time and keep the
//                                        local tax office's notice in the case
//   Abweichung.<Element|Feld|Betrag|Erlaeuterung> = ...   the office's correction (finanzamt.ini)
//   Bescheinigung = <Art>                a certificate retrieved from the tax office and taken over
//                                        (kept as the case's retrieved data; one line each)
//   Buchungen = <Bankleitzahl>           the bookings of the program's practice bank of that code,
//                                        as the banking service brought them into the case
//   Modus = EUR                          an EÜR case with its books (default: an income-tax return)
//   Einrichtung.<Name|Firma|Strasse|PLZ|Ort|Telefon|Kontenplan> = ...   the books' set-up
//   Einrichtung.<Selbstaendig|Kleinunternehmer|Istversteuerung> = ja|nein
//   Einrichtung.Bank = <Bezeichnung>; <IBAN>; <BIC>; <Anfangsbestand>     one line each
//   Einrichtung.Kasse = <Anfangsbestand>
//   Buchung = <Belegdatum>; <Belegnummer>; <Text>; <Betrag brutto>; <Konto>; <Gegenkonto>;
//             Einnahme|Ausgabe; <Steuerschlüssel>[; <Anlage>/<Nutzungsdauer>]   booked as a user does
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/data/datenpfad.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include "kcore20/elster/localtaxoffice.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/bookings/bookinghelper.h"
#include "kbae20/sks0001_.h"
#include "kkont20/eurbuchungen.h"
#include "kkont20/eureinrichtung.h"
#include "kkont20/kontoglobal.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dataview/rsdataview.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "qorplatformapi512/clock.h"
#include "qorplatformapi512/folders.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "musterfallgenerator: %s\n", text.toLocal8Bit().constData());
    return 1;
}

struct Value
{
    QString path;   // data path of the variable
    QString typ;    // given type of an undeclared variable, else empty
    QString text;
};

struct Description
{
    int programYear = GlobalInst::ProgramYear;
    int taxYear = 0;
    QDateTime filedAt;
    QDateTime savedAt;
    QMap<QString, QString> deviation;
    QList<Value> values;
    QStringList certificates;
    QString bank;
    bool eur = false;
    QMap<QString, QString> setup;     // Einrichtung.<key>
    QStringList banks;                // Einrichtung.Bank lines
    QStringList bookings;             // Buchung lines
};

bool read(const QString& path, Description* d, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + ": nicht lesbar";
        return false;
    }
    QTextStream in(&f);
    in.setCodec("UTF-8");
    int n = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++n;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            *error = QStringLiteral("%1:%2: kein \"=\"").arg(path).arg(n);
            return false;
        }
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool ok = true;
        if (key == QLatin1String("Programmjahr"))
            d->programYear = value.toInt(&ok);
        else if (key == QLatin1String("Steuerjahr"))
            d->taxYear = value.toInt(&ok);
        else if (key == QLatin1String("Gespeichert"))
            ok = (d->savedAt = QDateTime::fromString(value, Qt::ISODate)).isValid();
        else if (key == QLatin1String("Abgabe"))
            ok = (d->filedAt = QDateTime::fromString(value, Qt::ISODate)).isValid();
        else if (key == QLatin1String("Bescheinigung"))
            d->certificates << value;
        else if (key == QLatin1String("Buchungen"))
            ok = !(d->bank = value).isEmpty();
        else if (key == QLatin1String("Modus"))
            ok = (d->eur = value == QLatin1String("EUR"));
        else if (key == QLatin1String("Einrichtung.Bank"))
            d->banks << value;
        else if (key.startsWith(QLatin1String("Einrichtung.")))
            d->setup.insert(key.mid(12), value);
        else if (key == QLatin1String("Buchung"))
            d->bookings << value;
        else if (key.startsWith(QLatin1String("Abweichung.")))
            d->deviation.insert(key.mid(11), value);
        else if (key.contains(QLatin1Char('\\')))
            d->values << Value{key.section(QLatin1Char(' '), 0, 0), key.section(QLatin1Char(' '), 1).remove(QLatin1Char('(')).remove(QLatin1Char(')')).trimmed(), value};
        else
            ok = false;
        if (!ok) {
            *error = QStringLiteral("%1:%2: nicht lesbar: %3").arg(path).arg(n).arg(line);
            return false;
        }
    }
    // An income-tax return is for the year before the program's year, as a new case is.
    if (d->taxYear == 0)
        d->taxYear = d->programYear - 1;
    return true;
}

// Sets a value as the data view would after the user typed it.
bool enter(Vezave* v, const QString& fullPath, const QString& typName, const QString& text, QString* error)
{
    const int cut = fullPath.lastIndexOf(QLatin1Char('\\'));
    const QString elementPath = fullPath.left(cut);
    const QString name = fullPath.mid(cut + 1);
    DatenBase* e = DatenPfad::parse(elementPath).isValid() ? v->GetDB(elementPath) : nullptr;
    if (!e || name.isEmpty()) {
        *error = fullPath + QStringLiteral(": kein Element");
        return false;
    }
    static const QMap<QString, DatenTyp::Typ> typen{{QStringLiteral("Text"), DatenTyp::Text}, {QStringLiteral("Zahl"), DatenTyp::Zahl},
                                                     {QStringLiteral("Euro"), DatenTyp::Euro}, {QStringLiteral("Datum"), DatenTyp::Datum},
                                                     {QStringLiteral("Bool"), DatenTyp::Bool}};
    const Variable* var = e->vars().find(name);
    DatenTyp::Typ typ = var && var->declaredTyp() != DatenTyp::Leer ? var->declaredTyp() : DatenTyp::Text;
    if (!typName.isEmpty()) {
        if (!typen.contains(typName) || (var && var->declaredTyp() != DatenTyp::Leer && var->declaredTyp() != typen.value(typName))) {
            *error = QStringLiteral("%1: Typ %2 passt nicht").arg(fullPath, typName);
            return false;
        }
        typ = typen.value(typName);
    }
    DatenTyp value;
    QString why;
    if (!rsDataView::parseInput(typ, text, &value, &why)) {
        *error = QStringLiteral("%1 = %2: %3").arg(fullPath, text, why);
        return false;
    }
    e->setValue(name, value);
    return true;
}

// Files the return as the taxpayer and takes the local tax office's notice into the case.
bool fileAndTakeNotice(const Description& d, QString* error)
{
    {
        QSettings office(ElsterAPI::LocalTaxOffice::settingsPath(), QSettings::IniFormat);
        for (auto it = d.deviation.begin(); it != d.deviation.end(); ++it)
            office.setValue(QStringLiteral("Abweichung/") + it.key(), it.value());
    }
    const ProjektIndex index = ProjektIndex::activeIndex();
    QorPlatformApi::Clock::setFixed(d.filedAt);
    ElsterAPI::Erklaerungsdatensatz data = ElsterAPI::Erklaerungsdatensatz::fromCase(GetVezavePtrGlobal(index), 1);
    qorElsterTaxGui gui(nullptr);
    qorElsterTaxGui::Uebermittlung sent;
    if (!gui.sendErklaerung(data, false, 0, sent)) {
        *error = QStringLiteral("Abgabe nicht geschrieben");
        return false;
    }
    qorAbgabeDaten record(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl, zDateTime(sent.zeitpunkt));
    record.setTicket(sent.ticket);
    record.setElsterBescheidRueck(data.bescheidRueck);
    record.setDescription(QStringLiteral("Steuererklärung per ELSTER"));
    record.setStatus(2);
    record.addFile(qorAbgabeDaten::Erklaerung);
    AbgabeContainer(index).addAbgabe(record);
    // The office answers a day later.
    QorPlatformApi::Clock::setFixed(d.filedAt.addDays(1));
    const qorElsterVezavebescheidData request(QorServices::BesitzerStpfl, AbgabeContainer(index).getAbgabeList(), 0);
    if (!gui.download(request)) {
        *error = QStringLiteral("kein Bescheid des Finanzamts");
        return false;
    }
    QorPlatformApi::Clock::setFixed(QDateTime());
    return true;
}

// The certificates as the retrieval keeps them: all taken over.
bool keepCertificates(Vezave* v, const QStringList& names, QString* error)
{
    v->GetDB(QStringLiteral("Prt_[M]"));
    Prt_* prt = v->Prt();
    if (!prt) {
        *error = QStringLiteral("kein Abgabebereich");
        return false;
    }
    prt->setVastDataList({qorVaStDaten(names, names.size())});
    return true;
}

// The practice bank's bookings of 2019 in the case, as the banking service delivered them.
bool keepBankBookings(Vezave* v, const QString& bankCode, QString* error)
{
    QFile f(QStringLiteral(":/booking/localbank/%1.json").arg(bankCode));
    const QJsonObject bank = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    const QJsonArray bookings = bank.value(QStringLiteral("Bookings")).toArray();
    if (bookings.isEmpty()) {
        *error = QStringLiteral("keine Buchungen der Bank %1").arg(bankCode);
        return false;
    }
    QList<QOR::BoxItem> items;
    for (const QJsonValue& b : bookings) {
        QJsonObject o = b.toObject();
        o[QStringLiteral("type")] = QOR::BoxItem::typeToString(QOR::BoxItem::Booking);
        o[QStringLiteral("taxCategoryName")] = QOR::BookingHelper::getTaxCategoryName(o.value(QStringLiteral("taxCategoryId")).toString());
        items << QOR::BoxItem::fromJson(o);
    }
    auto* sks = dynamic_cast<Sks0001_*>(v->GetDB(QString::fromLatin1(Sks0001_::Path)));
    int added = 0, changed = 0, removed = 0;
    const bool keep = false;
    if (!sks || sks->setBoxItems(QOR::UserGlobalId(), QString(), QOR::BoxItem::Booking, items, QOR::BookingHelper::taxCategoryTreeVersion(),
                                 added, changed, removed, keep) != QOR::ImportBoxItemError::NoError) {
        *error = QStringLiteral("Buchungen nicht übernommen");
        return false;
    }
    return true;
}

// An amount as a user types it ("1.190,00"), in cents.
bool cents(const QString& text, qint64* out)
{
    DatenTyp value;
    QString why;
    if (!rsDataView::parseInput(DatenTyp::Euro, text.trimmed(), &value, &why))
        return false;
    *out = value.toEuro().getCent();
    return true;
}

// Sets the books up as the set-up assistant does and books every booking as the booking dialog does.
bool keepBooks(const Description& d, QString* error)
{
    KontoGlobal* books = KontoGlobal::forCase(ProjektIndex::activeIndex());
    if (!books || !books->isOpen()) {
        *error = QStringLiteral("keine Buchhaltung geöffnet");
        return false;
    }
    auto yes = [&d](const char* key) { return d.setup.value(QLatin1String(key)) == QLatin1String("ja"); };
    EurEinrichtungsDaten s;
    s.stamm.unternehmerName = d.setup.value(QStringLiteral("Name"));
    s.stamm.firmenName = d.setup.value(QStringLiteral("Firma"));
    s.stamm.strasseNr = d.setup.value(QStringLiteral("Strasse"));
    s.stamm.plz = d.setup.value(QStringLiteral("PLZ"));
    s.stamm.ort = d.setup.value(QStringLiteral("Ort"));
    s.stamm.telefonnummer = d.setup.value(QStringLiteral("Telefon"));
    s.selbstaendig = yes("Selbstaendig");
    s.kleinunternehmer = yes("Kleinunternehmer");
    s.istVersteuerung = yes("Istversteuerung");
    s.jahr = d.taxYear;
    s.kontenplan = d.setup.value(QStringLiteral("Kontenplan"));
    for (const QString& line : d.banks) {
        const QStringList f = line.split(QLatin1Char(';'));
        EurEinrichtungsDaten::Bank b;
        if (f.size() != 4 || !cents(f[3], &b.anfangsbestand)) {
            *error = QStringLiteral("Bank nicht lesbar: ") + line;
            return false;
        }
        b.bezeichnung = f[0].trimmed();
        b.iban = f[1].trimmed();
        b.bic = f[2].trimmed();
        s.banken << b;
    }
    s.kasse = d.setup.contains(QStringLiteral("Kasse"));
    if (s.kasse && !cents(d.setup.value(QStringLiteral("Kasse")), &s.kasseAnfangsbestand)) {
        *error = QStringLiteral("Kassenbestand nicht lesbar");
        return false;
    }
    if (!EurEinrichtung::einrichten(*books, s, error))
        return false;
    for (const QString& line : d.bookings) {
        const QStringList f = line.split(QLatin1Char(';'));
        EurBuchungen::Buchung b;
        bool ok = f.size() == 8 || f.size() == 9;
        if (ok) {
            b.belegdatum = QDate::fromString(f[0].trimmed(), QStringLiteral("dd.MM.yyyy"));
            b.belegnummer = f[1].trimmed();
            b.text = f[2].trimmed();
            bool k = false, g = false, sk = false;
            b.konto = f[4].trimmed().toInt(&k);
            b.gegenkonto = f[5].trimmed().toInt(&g);
            b.einnahme = f[6].trimmed() == QLatin1String("Einnahme");
            b.schluessel = f[7].trimmed().toInt(&sk);
            ok = b.belegdatum.isValid() && cents(f[3], &b.betrag) && k && g && sk
                 && (b.einnahme || f[6].trimmed() == QLatin1String("Ausgabe"));
            if (ok && f.size() == 9) {
                b.anlageBezeichnung = f[8].section(QLatin1Char('/'), 0, 0).trimmed();
                b.nutzungsdauer = f[8].section(QLatin1Char('/'), 1).trimmed().toInt(&ok);
            }
        }
        if (!ok) {
            *error = QStringLiteral("Buchung nicht lesbar: ") + line;
            return false;
        }
        QString why;
        if (!EurBuchungen::buche(*books, b, &why)) {
            *error = QStringLiteral("%1: %2").arg(line, why);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail(QStringLiteral("Aufruf: musterfallgenerator <beschreibung.txt> <falldatei>"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    Description d;
    QString error;
    if (!read(source, &d, &error))
        return fail(error);

    // Everything the program writes on the way (options, log, ELSTER folders) stays in a folder
    // of this run.
    QTemporaryDir root;
    if (!root.isValid())
        return fail(QStringLiteral("kein temporärer Ordner"));
    QStandardPaths::setTestModeEnabled(true);
    QorPlatformApi::Folders::setRoot(root.path());
    rsOptionsGlobal::reload();
    ProjektIndex::resetAll();
    QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
    const PROGRAM_MODE mode = d.eur ? ProgramMode::EUE : ProgramMode::EST;
    QOR::Project::setAvailableModi(mode);
    QOR::Project::setCurrentModi(mode);
    QOR::global::GetGlobal()->setVezavejahr(d.taxYear);
    rs_neuesProjekt(ProjektIndex::activeIndex());

    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!v)
        return fail(QStringLiteral("kein Fall"));
    for (const Value& value : d.values)
        if (!enter(v, value.path, value.typ, value.text, &error))
            return fail(source + QStringLiteral(": ") + error);
    PN(ProjektIndex::activeIndex())->setAllData(ProjektIndex::activeIndex());
    if (!d.certificates.isEmpty() && !keepCertificates(v, d.certificates, &error))
        return fail(source + QStringLiteral(": ") + error);
    if (!d.bank.isEmpty() && !keepBankBookings(v, d.bank, &error))
        return fail(source + QStringLiteral(": ") + error);
    if (d.filedAt.isValid() && !fileAndTakeNotice(d, &error))
        return fail(source + QStringLiteral(": ") + error);
    if (d.eur && !keepBooks(d, &error))
        return fail(source + QStringLiteral(": ") + error);

    QorPlatformApi::Clock::setFixed(d.savedAt);
    DateiFabrik::setHeaderOverride({{QStringLiteral("programYear"), d.programYear}, {QStringLiteral("taxYear"), d.taxYear}});
    const QString temp = target + QStringLiteral(".neu");
    QFile::remove(temp);
    const DB_ERROR rc = DateiFabrik::save(temp, ProjektIndex::activeIndex(), false);
    DateiFabrik::setHeaderOverride({});
    QorPlatformApi::Clock::setFixed(QDateTime());
    if (rc != 0) {
        QFile::remove(temp);
        return fail(QStringLiteral("%1: nicht gespeichert (%2)").arg(target).arg(rc));
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        return fail(target + QStringLiteral(": nicht geschrieben"));
    return 0;
}
