#include "bankcsvleser.h"
#include "importreader.h"
#include "kkont20/eurgewinn.h"
#include "qorservices512/interaction.h"
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include "kcore20/options/rsoptionsglobal.h"
#include <functional>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>
#include <cstring>

namespace {
QString kopfName(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    s = s.trimmed().toLower();
    s.replace(QStringLiteral("ä"), QStringLiteral("ae"));
    s.replace(QStringLiteral("ö"), QStringLiteral("oe"));
    s.replace(QStringLiteral("ü"), QStringLiteral("ue"));
    s.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    return s;
}

// The known column names of German bank exports by role, the preferred name first (normalised:
// lower case, umlauts written out): "Buchungstext" is a purpose only where no "Verwendungszweck"
// column is.
const QVector<QStringList>& bekannteNamen()
{
    static const QVector<QStringList> n = [] {
        QVector<QStringList> v(BankCsvLeser::RolleAnzahl);
        auto add = [&v](BankCsvLeser::Rolle r, std::initializer_list<const char*> names) {
            for (const char* name : names)
                v[r] << kopfName(QString::fromUtf8(name));
        };
        add(BankCsvLeser::Datum, {"Buchungstag", "Buchungsdatum", "Datum", "Belegdatum", "Buchung", "Tag"});
        add(BankCsvLeser::Wertstellung, {"Wertstellung", "Valuta", "Valutadatum", "Wertstellungsdatum", "Wertstellungstag", "Wert"});
        add(BankCsvLeser::Betrag, {"Betrag", "Umsatz", "Betrag (EUR)", "Betrag in EUR", "Umsatz in EUR", "Betrag (€)", "Betrag in €"});
        add(BankCsvLeser::Soll, {"Soll", "Soll (EUR)", "Ausgang", "Lastschrift"});
        add(BankCsvLeser::Haben, {"Haben", "Haben (EUR)", "Eingang", "Gutschrift"});
        add(BankCsvLeser::SollHaben, {"Soll/Haben", "S/H", "Soll-Haben-Kennzeichen"});
        add(BankCsvLeser::Waehrung, {"Währung", "Waehrung", "WKZ", "Währungskennung"});
        add(BankCsvLeser::Name, {"Empfänger/Auftraggeber", "Auftraggeber/Empfänger", "Beguenstigter/Zahlungspflichtiger",
                                 "Begünstigter/Zahlungspflichtiger", "Name Zahlungsbeteiligter", "Zahlungsempfänger",
                                 "Auftraggeber / Begünstigter", "Empfänger", "Auftraggeber", "Name", "Gegenseite"});
        add(BankCsvLeser::Zweck, {"Verwendungszweck", "Vorgang/Verwendungszweck", "Beschreibung", "Buchungstext", "Text"});
        add(BankCsvLeser::Iban, {"IBAN", "Kontonummer/IBAN", "IBAN Zahlungsbeteiligter", "IBAN Auftraggeber", "Kontonummer", "Gegenkonto"});
        add(BankCsvLeser::Bic, {"BIC", "BIC (SWIFT-Code)", "BLZ/BIC", "BIC Zahlungsbeteiligter", "BLZ"});
        add(BankCsvLeser::Konto, {"Auftragskonto", "IBAN Auftragskonto", "Eigene IBAN", "Eigenes Konto"});
        return v;
    }();
    return n;
}

QChar trenner(const QString& kopf)
{
    int best = 0;
    QChar sep = QLatin1Char(';');
    for (QChar c : {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')}) {
        const int n = kopf.count(c);
        if (n > best) {
            best = n;
            sep = c;
        }
    }
    return sep;
}

// "dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy" (1950-2049) or "yyyy-MM-dd". Read by hand: the format
// parser of QDate looks up the time zone on every call, which a statement of many rows feels.
QDate bankDatum(const QString& text)
{
    const QString t = text.trimmed();
    int teil[3] = {0, 0, 0};
    int laenge[3] = {0, 0, 0};
    int n = 0;
    QChar trenn;
    for (const QChar c : t) {
        if (c.isDigit() && c.unicode() < 0x80) {
            if (laenge[n] == 4)
                return QDate();
            teil[n] = teil[n] * 10 + (c.unicode() - '0');
            ++laenge[n];
        } else if ((c == QLatin1Char('.') || c == QLatin1Char('-')) && n < 2 && laenge[n] > 0 && (trenn.isNull() || trenn == c)) {
            trenn = c;
            ++n;
        } else {
            return QDate();
        }
    }
    if (n != 2 || laenge[2] == 0)
        return QDate();
    if (trenn == QLatin1Char('-'))
        return laenge[0] == 4 && laenge[1] == 2 && laenge[2] == 2 ? QDate(teil[0], teil[1], teil[2]) : QDate();
    if (laenge[0] > 2 || laenge[1] > 2)
        return QDate();
    if (laenge[2] == 4)
        return QDate(teil[2], teil[1], teil[0]);
    if (laenge[2] == 2 && laenge[0] == 2 && laenge[1] == 2)
        return QDate(teil[2] < 50 ? 2000 + teil[2] : 1900 + teil[2], teil[1], teil[0]);
    return QDate();
}

bool zeileLeer(const QStringList& f)
{
    for (const QString& s : f)
        if (!s.trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

QString BankCsvLeser::rollenName(Rolle r)
{
    switch (r) {
    case Datum: return QStringLiteral("Buchungstag");
    case Wertstellung: return QStringLiteral("Wertstellung");
    case Betrag: return QStringLiteral("Betrag");
    case Soll: return QStringLiteral("Soll (Ausgang)");
    case Haben: return QStringLiteral("Haben (Eingang)");
    case SollHaben: return QStringLiteral("Soll/Haben-Kennzeichen");
    case Waehrung: return QStringLiteral("Währung");
    case Name: return QStringLiteral("Empfänger/Auftraggeber");
    case Zweck: return QStringLiteral("Verwendungszweck");
    case Iban: return QStringLiteral("IBAN");
    case Bic: return QStringLiteral("BIC");
    case Konto: return QStringLiteral("Eigenes Konto (Auftragskonto)");
    default: return QString();
    }
}

bool BankCsvLeser::betrag(const QString& text, qint64& cents)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    if (t.endsWith(QStringLiteral("EUR")) || t.endsWith(QChar(0x20AC)))
        t = t.left(t.endsWith(QChar(0x20AC)) ? t.size() - 1 : t.size() - 3);
    bool minus = false;
    if (t.endsWith(QLatin1Char('-'))) {
        minus = true;
        t.chop(1);
    }
    if (t.startsWith(QLatin1Char('-'))) {
        if (minus)
            return false;
        minus = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    QString whole = m.captured(1);
    whole.remove(QLatin1Char('.'));
    if (whole.size() > 13)
        return false;
    QString dec = m.captured(2);
    while (dec.size() < 2)
        dec += QLatin1Char('0');
    const qint64 v = whole.toLongLong() * 100 + dec.toLongLong();
    if (v > EurGewinn::MaxBetrag)
        return false;
    cents = minus ? -v : v;
    return true;
}

QHash<int, int> BankCsvLeser::bekannteZuordnung(const QStringList& spalten)
{
    QStringList namen;
    for (const QString& s : spalten)
        namen << kopfName(s);
    QHash<int, int> z;
    QSet<int> vergeben;
    for (int r = 0; r < RolleAnzahl; ++r)
        for (const QString& name : bekannteNamen().at(r)) {
            const int i = namen.indexOf(name);
            if (i >= 0 && !vergeben.contains(i)) {
                z.insert(r, i);
                vergeben.insert(i);
                break;
            }
        }
    if (!z.contains(Datum) || (!z.contains(Betrag) && !(z.contains(Soll) && z.contains(Haben))))
        return {};
    // Two currency columns (one for the balance, one for the amount): the one after the amount.
    if (z.contains(Betrag) && z.contains(Waehrung))
        for (int i = z.value(Betrag) + 1; i < namen.size(); ++i)
            if (bekannteNamen().at(Waehrung).contains(namen.at(i))) {
                z.insert(Waehrung, i);
                break;
            }
    return z;
}

QString BankCsvLeser::alsText(const QHash<int, int>& zuordnung)
{
    QStringList parts;
    for (int r = 0; r < RolleAnzahl; ++r)
        if (zuordnung.contains(r))
            parts << QStringLiteral("%1=%2").arg(r).arg(zuordnung.value(r));
    return parts.join(QLatin1Char(';'));
}

QHash<int, int> BankCsvLeser::ausText(const QString& text)
{
    QHash<int, int> z;
    for (const QString& p : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool a = false, b = false;
        const int r = p.section(QLatin1Char('='), 0, 0).toInt(&a);
        const int c = p.section(QLatin1Char('='), 1, 1).toInt(&b);
        if (a && b && r >= 0 && r < RolleAnzahl && c >= 0)
            z.insert(r, c);
    }
    return z;
}

QString BankCsvLeser::kopfSchluessel(const QStringList& spalten)
{
    QStringList names;
    for (const QString& s : spalten)
        names << kopfName(s);
    return QString::fromLatin1(QCryptographicHash::hash(names.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

namespace {
// Longer lines are no bank records; only their start is kept, so a huge field never is held whole.
constexpr int MaxZeilenBytes = 64 * 1024;

// The file's lines decoded (UTF-8 when all of it is, else Windows-1252); an overlong line is kept
// by its start and marked, so a huge field is never held whole. Read in blocks: asking the file
// for its end after each line costs a system call per line.
bool bankZeilen(QFile& f, QStringList& lines, QSet<int>& zuLang)
{
    for (const char* codecName : {"UTF-8", "Windows-1252"}) {
        QTextCodec* codec = QTextCodec::codecForName(codecName);
        const bool pruefeUtf8 = QLatin1String(codecName) == QLatin1String("UTF-8");
        lines.clear();
        zuLang.clear();
        if (!f.seek(0))
            return false;
        QByteArray line;
        bool lang = false;
        bool utf8 = true;
        auto zeileFertig = [&] {
            if (line.endsWith('\r'))
                line.chop(1);
            QTextCodec::ConverterState state;
            const QString text = codec->toUnicode(line.constData(), line.size(), &state);
            if (state.invalidChars > 0 && pruefeUtf8)
                utf8 = false;
            if (lang)
                zuLang.insert(lines.size());
            lines << text;
            line.clear();
            lang = false;
        };
        QByteArray block(1 << 16, Qt::Uninitialized);
        qint64 n = 0;
        while (utf8 && (n = f.read(block.data(), block.size())) > 0) {
            const char* p = block.constData();
            const char* end = p + n;
            while (utf8 && p < end) {
                const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
                const char* stop = nl ? nl : end;
                const qint64 platz = qMax<qint64>(0, MaxZeilenBytes - line.size());
                const qint64 nimm = qMin<qint64>(stop - p, platz);
                line.append(p, int(nimm));
                lang = lang || (stop - p) > nimm;
                if (nl)
                    zeileFertig();
                p = nl ? nl + 1 : end;
            }
        }
        if (n < 0)
            return false;
        if (utf8 && (!line.isEmpty() || lang))
            zeileFertig();
        if (utf8 || !pruefeUtf8)
            break;
    }
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        lines.first() = lines.first().mid(1);
    return true;
}

// A pending row: the bank marks it in the date or a status column.
bool istOffen(const QString& feld)
{
    static const QSet<QString> worte{QStringLiteral("offen"), QStringLiteral("vorgemerkt"), QStringLiteral("umsatz vorgemerkt"),
                                     QStringLiteral("pending"), QStringLiteral("in bearbeitung"), QStringLiteral("noch nicht gebucht")};
    QString t = feld.trimmed().toLower();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).trimmed();
    return !t.isEmpty() && t.size() < 20 && worte.contains(t);
}

// A balance line: opening or closing balance of the statement, which has no booking.
bool istSaldo(const QString& zeile)
{
    static const QRegularExpression re(QStringLiteral("saldo|kontostand|anfangsbestand|endbestand|abschluss"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(zeile).hasMatch();
}

// The own account the lines before the header name: the first IBAN, else the value after
// "Konto"/"Kontonummer"; empty when there is none.
QString vorspannKonto(const QStringList& lines, int kopf)
{
    static const QRegularExpression iban(QStringLiteral("\\b([A-Z]{2}[0-9]{2}(?: ?[A-Z0-9]){11,30})\\b"));
    static const QRegularExpression nummer(QStringLiteral("^\\W*(?:konto|kontonummer|konto-nr\\.?|girokonto)\\W*[:;,\\t]\\W*([0-9][0-9 ]{3,20}[0-9])"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < kopf && i < lines.size(); ++i) {
        const QRegularExpressionMatch m = iban.match(lines.at(i));
        if (m.hasMatch())
            return m.captured(1).remove(QLatin1Char(' '));
    }
    for (int i = 0; i < kopf && i < lines.size(); ++i) {
        const QRegularExpressionMatch m = nummer.match(lines.at(i));
        if (m.hasMatch())
            return m.captured(1).remove(QLatin1Char(' '));
    }
    return QString();
}

int bankFeldGrenze(int rolle)
{
    switch (rolle) {
    case BankCsvLeser::Name: return ImportReader::MaxNameLength;
    case BankCsvLeser::Zweck: return ImportReader::MaxPurposeLength;
    case BankCsvLeser::Iban: return ImportReader::MaxIbanLength;
    default: return ImportReader::MaxShortLength;
    }
}
} // namespace

bool BankCsvLeser::lies(const QString& path, Ergebnis& out, QString* error, const QHash<int, int>& vorgabe)
{
    out = Ergebnis();
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Die Datei kann nicht gelesen werden."));
    if (f.size() > MaxDateiBytes)
        return refuse(QStringLiteral("Die Datei ist größer als 64 MB und keine Kontoauszugsdatei."));
    QStringList lines;
    QSet<int> zuLang;
    if (!bankZeilen(f, lines, zuLang))
        return refuse(QStringLiteral("Die Datei kann nicht gelesen werden."));
    bool leer = true;
    for (const QString& l : lines)
        leer = leer && l.trimmed().isEmpty();
    if (leer)
        return refuse(QStringLiteral("Die Datei ist leer."));

    // The header: the first line whose columns name a date and an amount. Without one (or with
    // the user's assignment) the first of the widest lines, as data lines and their header are.
    int kopf = -1;
    bool gefunden = false;
    QChar sep = QLatin1Char(';');
    QStringList spalten;
    QHash<int, int> z;
    int breit = -1;
    QStringList breiteZeile;
    QChar breitSep = sep;
    for (int i = 0; i < lines.size() && i < 60; ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        const QChar s = trenner(lines.at(i));
        QStringList fields;
        if (!ImportReader::splitRecord(lines.at(i), fields, s) || fields.size() < 2)
            continue;
        if (fields.size() > breiteZeile.size()) {
            breit = i;
            breiteZeile = fields;
            breitSep = s;
        }
        if (vorgabe.isEmpty() && kopf < 0) {
            const QHash<int, int> known = bekannteZuordnung(fields);
            if (!known.isEmpty()) {
                gefunden = true;
                kopf = i;
                sep = s;
                spalten = fields;
                z = known;
            }
        }
    }
    if (!vorgabe.isEmpty() && breit >= 0) {
        // A file without a header: the widest line is already a booking, so it is read as one.
        const bool ohneKopf = bankDatum(breiteZeile.value(vorgabe.value(Datum, -1))).isValid();
        kopf = ohneKopf ? breit - 1 : breit;
        gefunden = true;
        sep = breitSep;
        spalten = breiteZeile;
        z = vorgabe;
    }
    const QStringList ersteZeile = breiteZeile;
    // A few rows after the header (or the widest line), for the column choice.
    const int probeAb = (gefunden ? kopf : breit) + 1;
    for (int i = probeAb; breit >= 0 && i < lines.size() && out.beispiele.size() < 3; ++i) {
        QStringList f;
        if (ImportReader::splitRecord(lines.at(i), f, gefunden ? sep : breitSep) && !zeileLeer(f) && !zuLang.contains(i))
            out.beispiele << f;
    }
    if (!gefunden) {
        out.spalten = ersteZeile;
        return refuse(QStringLiteral("Die Datei hat keine Kopfzeile mit Buchungstag und Betrag."));
    }
    for (auto it = z.cbegin(); it != z.cend(); ++it)
        if (it.value() >= spalten.size())
            return refuse(QStringLiteral("Die Spaltenzuordnung passt nicht zur Kopfzeile der Datei."));
    out.spalten = spalten;
    out.kopfzeile = kopf + 1;
    out.zuordnung = z;
    out.konto = vorspannKonto(lines, kopf);
    auto feld = [&z](const QStringList& f, Rolle r) { return z.contains(r) ? f.value(z.value(r)).trimmed() : QString(); };
    for (int i = kopf + 1; i < lines.size(); ++i) {
        const int line = i + 1;
        if (lines.at(i).trimmed().isEmpty())
            continue;
        QStringList f;
        if (!ImportReader::splitRecord(lines.at(i), f, sep) && !zuLang.contains(i)) {
            out.fehler << qMakePair(line, QStringLiteral("Ein Anführungszeichen ist nicht geschlossen."));
            continue;
        }
        if (zeileLeer(f))
            continue;
        // Pending rows and balance lines are no bookings: passed over and counted.
        if (!zuLang.contains(i)) {
            bool offen = istOffen(feld(f, Datum));
            for (int c = 0; c < f.size() && !offen; ++c)
                if (c != z.value(Name, -1) && c != z.value(Zweck, -1))
                    offen = istOffen(f.at(c));
            if (offen) {
                ++out.offen;
                continue;
            }
            qint64 probe = 0;
            const bool ohneBuchung = !bankDatum(feld(f, Datum)).isValid()
                                     || (z.contains(Betrag) ? !betrag(feld(f, Betrag), probe) : feld(f, Soll).isEmpty() && feld(f, Haben).isEmpty());
            if (ohneBuchung && istSaldo(lines.at(i))) {
                ++out.salden;
                continue;
            }
        }
        // A field beyond its bound makes its line bad, the others are read.
        QString zuLangerName;
        int grenze = 0;
        for (auto it = z.cbegin(); it != z.cend() && zuLangerName.isEmpty(); ++it)
            if (it.value() < f.size() && f.at(it.value()).trimmed().size() > bankFeldGrenze(it.key())) {
                zuLangerName = spalten.value(it.value()).trimmed();
                grenze = bankFeldGrenze(it.key());
            }
        if (zuLang.contains(i) && zuLangerName.isEmpty()) {
            zuLangerName = spalten.value(qMax(0, f.size() - 1)).trimmed();
            for (auto it = z.cbegin(); it != z.cend(); ++it)
                if (it.value() == f.size() - 1)
                    grenze = bankFeldGrenze(it.key());
        }
        if (!zuLangerName.isEmpty()) {
            if (zuLangerName.startsWith(QLatin1Char('"')) && zuLangerName.endsWith(QLatin1Char('"')) && zuLangerName.size() > 1)
                zuLangerName = zuLangerName.mid(1, zuLangerName.size() - 2);
            out.fehler << qMakePair(line, ImportReader::tooLongReason({zuLangerName.toUtf8().constData(),
                                                                       grenze > 0 ? grenze : ImportReader::MaxShortLength}));
            continue;
        }
        // A trailing ";" on the data rows only gives one empty field more: no fault.
        int noetig = spalten.size();
        while (noetig > 0 && spalten.at(noetig - 1).trimmed().isEmpty() && f.size() < noetig)
            --noetig;
        if (f.size() < noetig) {
            out.fehler << qMakePair(line, QStringLiteral("Die Zeile hat %1 statt %2 Spalten.").arg(f.size()).arg(spalten.size()));
            continue;
        }
        const QString datumText = feld(f, Datum);
        const QDate datum = bankDatum(datumText);
        if (!datum.isValid()) {
            out.fehler << qMakePair(line, QStringLiteral("Das Datum „%1“ ist ungültig (erwartet TT.MM.JJJJ).").arg(datumText));
            continue;
        }
        qint64 cents = 0;
        if (z.contains(Betrag)) {
            if (!betrag(feld(f, Betrag), cents)) {
                out.fehler << qMakePair(line, QStringLiteral("Der Betrag „%1“ ist ungültig (erwartet -1.234,56).").arg(feld(f, Betrag)));
                continue;
            }
        } else {
            qint64 soll = 0, haben = 0;
            const QString s = feld(f, Soll), h = feld(f, Haben);
            if ((!s.isEmpty() && !betrag(s, soll)) || (!h.isEmpty() && !betrag(h, haben)) || (s.isEmpty() && h.isEmpty())) {
                out.fehler << qMakePair(line, QStringLiteral("Soll „%1“ und Haben „%2“ ergeben keinen Betrag.").arg(s, h));
                continue;
            }
            cents = qAbs(haben) - qAbs(soll);
        }
        const QString sh = feld(f, SollHaben).toUpper();
        if (sh == QLatin1String("S"))
            cents = -qAbs(cents);
        else if (sh == QLatin1String("H"))
            cents = qAbs(cents);
        if (cents == 0) {
            out.fehler << qMakePair(line, QStringLiteral("Der Betrag ist 0,00."));
            continue;
        }
        const QString waehrung = feld(f, Waehrung).toUpper();
        if (!waehrung.isEmpty() && waehrung != QLatin1String("EUR") && waehrung != QString(QChar(0x20AC))) {
            out.fehler << qMakePair(line, QStringLiteral("Die Währung „%1“ wird nicht übernommen; die Buchhaltung führt Euro.").arg(waehrung));
            continue;
        }
        if (out.konto.isEmpty())
            out.konto = feld(f, Konto).remove(QLatin1Char(' ')).toUpper();
        Zeile r;
        r.zeile = line;
        r.umsatz.datum = datum;
        r.umsatz.betrag = EuroType::fromCent(cents);
        r.umsatz.name = feld(f, Name);
        r.umsatz.text = feld(f, Zweck);
        r.umsatz.iban = feld(f, Iban).remove(QLatin1Char(' '));
        r.umsatz.bic = feld(f, Bic);
        r.umsatz.importTyp = 2;
        out.zeilen << r;
    }
    vergibReferenzen(out.zeilen, out.konto);
    return true;
}

void BankCsvLeser::vergibReferenzen(QList<Zeile>& zeilen, const QString& konto)
{
    QHash<QString, int> gesehen;
    gesehen.reserve(zeilen.size());
    for (Zeile& r : zeilen) {
        const STBStruct& u = r.umsatz;
        const QStringList inhalt{konto, u.datum.toString(Qt::ISODate), QString::number(u.betrag.getCent()), u.name, u.iban,
                                 u.text.simplified()};
        const QString schluessel = inhalt.join(QChar(0x1F));
        const int wievielte = gesehen.value(schluessel, 0);
        gesehen.insert(schluessel, wievielte + 1);
        r.umsatz.konto = konto;
        r.umsatz.referenz = ImportReader::recordId(QStringList{QStringLiteral("BANK"), schluessel, QString::number(wievielte)});
    }
}

QString BankCsvLeser::fehlerListe(const QList<QPair<int, QString>>& fehler, const QString& trenner)
{
    QStringList lines;
    for (int i = 0; i < fehler.size() && i < 20; ++i)
        lines << QStringLiteral("Zeile %1: %2").arg(fehler.at(i).first).arg(fehler.at(i).second);
    if (fehler.size() > 20)
        lines << QStringLiteral("… und %1 weitere").arg(fehler.size() - 20);
    return lines.join(trenner);
}

QHash<int, int> BankCsvLeser::vorschlag(const QStringList& spalten, const QList<QStringList>& beispiele)
{
    QHash<int, int> z;
    QSet<int> vergeben;
    // Names that hold a known name ("Buchungstag (lokal)", "Betrag in Euro").
    for (int r = 0; r < RolleAnzahl; ++r)
        for (int c = 0; c < spalten.size() && !z.contains(r); ++c) {
            const QString name = kopfName(spalten.at(c));
            if (name.isEmpty() || vergeben.contains(c))
                continue;
            for (const QString& bekannt : bekannteNamen().at(r))
                if (bekannt.size() > 3 && name.contains(bekannt)) {
                    z.insert(r, c);
                    vergeben.insert(c);
                    break;
                }
        }
    // Then by the values: the first column of dates, the first of amounts, the longest text.
    auto alle = [&beispiele](int c, const std::function<bool(const QString&)>& passt) {
        if (beispiele.isEmpty())
            return false;
        for (const QStringList& row : beispiele)
            if (!passt(row.value(c).trimmed()))
                return false;
        return true;
    };
    const int breite = spalten.size();
    for (int c = 0; c < breite && !z.contains(Datum); ++c)
        if (!vergeben.contains(c) && alle(c, [](const QString& t) { return bankDatum(t).isValid(); })) {
            z.insert(Datum, c);
            vergeben.insert(c);
        }
    for (int c = 0; c < breite && !z.contains(Betrag) && !z.contains(Soll); ++c)
        if (!vergeben.contains(c) && alle(c, [](const QString& t) {
                qint64 v = 0;
                return betrag(t, v);
            })) {
            z.insert(Betrag, c);
            vergeben.insert(c);
        }
    if (!z.contains(Zweck)) {
        int best = -1, laenge = 0;
        for (int c = 0; c < breite; ++c) {
            if (vergeben.contains(c))
                continue;
            int n = 0;
            for (const QStringList& row : beispiele)
                n += row.value(c).trimmed().size();
            if (n > laenge) {
                laenge = n;
                best = c;
            }
        }
        if (best >= 0)
            z.insert(Zweck, best);
    }
    return z;
}

bool BankCsvLeser::liesMitZuordnung(QWidget* parent, const QString& path, Ergebnis& r, QString& error)
{
    static const QString gruppe = QStringLiteral("BankCsvSpalten");
    if (lies(path, r, &error))
        return true;
    if (r.spalten.isEmpty())
        return false;
    rsOptionsGlobal* options = rsOptionsGlobal::getInstance();
    const QString key = kopfSchluessel(r.spalten);
    QHash<int, int> zuordnung = ausText(options->getOptionString(key, gruppe));
    if (!zuordnung.isEmpty() && lies(path, r, &error, zuordnung))
        return true;
    if (zuordnung.isEmpty())
        zuordnung = vorschlag(r.spalten, r.beispiele);
    const QStringList spalten = r.spalten;
    const QList<QStringList> beispiele = r.beispiele;
    if (!spaltenWaehlen(parent, spalten, zuordnung, beispiele)) {
        error.clear();
        return false;
    }
    if (!lies(path, r, &error, zuordnung))
        return false;
    options->updateOptionData(key, gruppe, alsText(zuordnung));
    return true;
}

bool BankCsvLeser::spaltenWaehlen(QWidget* parent, const QStringList& spalten, QHash<int, int>& zuordnung,
                                  const QList<QStringList>& beispiele)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("BankCsvSpalten"));
    dlg.setWindowTitle(QStringLiteral("Spalten des Kontoauszugs zuordnen"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* hint = new QLabel(QStringLiteral("Die Spalten dieser Datei sind dem Programm nicht bekannt. Bitte ordnen Sie sie einmal zu; "
                                           "bei der nächsten Datei mit denselben Spalten merkt sich das Programm Ihre Zuordnung."),
                            &dlg);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // The first rows as the file has them, so the user sees what each column holds.
    if (!beispiele.isEmpty()) {
        auto* tabelle = new QTableWidget(beispiele.size(), spalten.size(), &dlg);
        tabelle->setObjectName(QStringLiteral("beispiele"));
        QStringList kopf;
        for (int c = 0; c < spalten.size(); ++c)
            kopf << QStringLiteral("%1: %2").arg(c + 1).arg(kopfName(spalten.at(c)).isEmpty() ? QString() : spalten.at(c).trimmed());
        tabelle->setHorizontalHeaderLabels(kopf);
        for (int row = 0; row < beispiele.size(); ++row)
            for (int c = 0; c < spalten.size(); ++c)
                tabelle->setItem(row, c, new QTableWidgetItem(beispiele.at(row).value(c).trimmed().left(80)));
        tabelle->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tabelle->resizeColumnsToContents();
        tabelle->setMaximumHeight(tabelle->horizontalHeader()->height() + 3 * 30 + 20);
        layout->addWidget(new QLabel(QStringLiteral("Die ersten Zeilen der Datei:"), &dlg));
        layout->addWidget(tabelle);
    }
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QList<QComboBox*> boxes;
    for (int r = 0; r < RolleAnzahl; ++r) {
        auto* box = new QComboBox(&dlg);
        box->setObjectName(QStringLiteral("rolle_%1").arg(r));
        box->addItem(QStringLiteral("(keine)"), -1);
        for (int c = 0; c < spalten.size(); ++c) {
            const QString probe = beispiele.isEmpty() ? QString() : beispiele.first().value(c).trimmed().left(30);
            box->addItem(probe.isEmpty() ? QStringLiteral("%1: %2").arg(c + 1).arg(spalten.at(c).trimmed())
                                         : QStringLiteral("%1: %2 (z. B. „%3“)").arg(c + 1).arg(spalten.at(c).trimmed(), probe),
                         c);
        }
        if (zuordnung.contains(r))
            box->setCurrentIndex(qMax(0, box->findData(zuordnung.value(r))));
        form->addRow(rollenName(Rolle(r)) + QLatin1Char(':'), box);
        boxes << box;
    }
    auto* fehler = new QLabel(&dlg);
    fehler->setObjectName(QStringLiteral("fehler"));
    layout->addWidget(fehler);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(buttons);
    auto gewaehlt = [&boxes] {
        QHash<int, int> z;
        for (int r = 0; r < boxes.size(); ++r)
            if (boxes.at(r)->currentData().toInt() >= 0)
                z.insert(r, boxes.at(r)->currentData().toInt());
        return z;
    };
    auto genug = [](const QHash<int, int>& z) {
        return z.contains(Datum) && (z.contains(Betrag) || (z.contains(Soll) && z.contains(Haben)));
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        if (!genug(gewaehlt())) {
            fehler->setText(QStringLiteral("Bitte wählen Sie mindestens die Spalten für den Buchungstag und den Betrag."));
            return;
        }
        dlg.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (QorServices::execDialog(&dlg, dlg.windowTitle()) != QDialog::Accepted)
        return false;
    const QHash<int, int> z = gewaehlt();
    if (!genug(z))
        return false;
    zuordnung = z;
    return true;
}
