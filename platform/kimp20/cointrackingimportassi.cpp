/*
 * Turns a CSV gains report into private sale entries of the open case. start picks the file and
 * the tax year, hands both to importFile and shows the outcome. importFile checks the header, then
 * adds up the gains per currency in memory. Only when the last record has passed does it drop the
 * entries of an earlier import and write the new ones.
 */
#include "kimp20/cointrackingimportassi.h"
#include "kimp20/importreader.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/message.h"
#include <QDate>
#include <QMap>
#include <QVector>

namespace {
// Stored with the entries written and compared on the next import to find those to replace; if
// this text changes, entries already saved in a case are no longer recognised.
const QString Source = QStringLiteral("CoinTracking");
const QString Title = QStringLiteral("Import von Kryptowährungen");

// The order matters: importFile compares the header name by name and then reads the fields by
// fixed index, so moving a column here means changing the f.at() calls too.
const QVector<ImportReader::Column> Columns = {
    {"Währung", ImportReader::MaxShortLength},      {"Menge", ImportReader::MaxShortLength},
    {"Kaufdatum", ImportReader::MaxShortLength},    {"Verkaufsdatum", ImportReader::MaxShortLength},
    {"Erlös (EUR)", ImportReader::MaxShortLength},  {"Kosten (EUR)", ImportReader::MaxShortLength},
};

// Days and months need two digits: "01.02.2024" passes, "1.2.2024" doesn't.
bool parseDate(const QString& text, QDate& date)
{
    date = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return date.isValid();
}

struct Sum
{
    qint64 gain = 0;
    int sales = 0;
};
} // namespace

int CoinTrackingImportAssi::importFile(const QString& path, DatenBase* fall, int year, QString& error)
{
    if (!fall) {
        error = QStringLiteral("Es ist kein Fall geöffnet.");
        return -1;
    }
    QStringList lines;
    if (!ImportReader::readRecordLines(path, Columns, lines, error))
        return -1;
    QStringList header;
    if (!ImportReader::splitRecord(lines.value(0), header) || header.size() != Columns.size()) {
        error = ImportReader::refusal(1, QStringLiteral("Die Kopfzeile muss die Spalten „Währung;Menge;Kaufdatum;"
                                                        "Verkaufsdatum;Erlös (EUR);Kosten (EUR)“ haben."));
        return -1;
    }
    for (int i = 0; i < Columns.size(); ++i)
        if (header.at(i).trimmed().compare(QString::fromUtf8(Columns.at(i).name), Qt::CaseInsensitive) != 0) {
            error = ImportReader::refusal(1, QStringLiteral("Die Spalte %1 muss „%2“ heißen.").arg(i + 1).arg(QString::fromUtf8(Columns.at(i).name)));
            return -1;
        }
    // Read every record before the case is touched: a damaged file changes nothing.
    QMap<QString, Sum> gains;
    for (int n = 1; n < lines.size(); ++n) {
        const int line = n + 1;
        QStringList f;
        if (!ImportReader::readRecord(lines, n, Columns, f, error))
            return -1;
        // Upper case makes "btc" and "BTC" one key and so one entry.
        const QString currency = f.at(0).trimmed().toUpper();
        QDate bought, sold;
        qint64 proceeds = 0, cost = 0;
        if (currency.isEmpty()) {
            error = ImportReader::refusal(line, QStringLiteral("Die Währung fehlt."));
            return -1;
        }
        if (!parseDate(f.at(2), bought) || !parseDate(f.at(3), sold) || sold < bought) {
            error = ImportReader::refusal(line, QStringLiteral("Kauf- oder Verkaufsdatum ist ungültig (TT.MM.JJJJ, Verkauf nicht vor dem Kauf)."));
            return -1;
        }
        if (!ImportReader::parseGermanAmount(f.at(4).trimmed(), proceeds) || !ImportReader::parseGermanAmount(f.at(5).trimmed(), cost)) {
            error = ImportReader::refusal(line, QStringLiteral("Erlös oder Kosten sind kein Betrag wie „1.234,56“."));
            return -1;
        }
        // Only sales of the tax year within the one-year holding period are taxable.
        if (sold.year() != year || sold > bought.addYears(1))
            continue;
        // The first counted sale of a currency creates a zeroed Sum. The anniversary still counts:
        // bought on 15.03.2023 and sold on 15.03.2024 is added, sold a day later isn't. Proceeds
        // of 1.234,56 and costs of 1.000,00 add 23456 cents; a loss lowers the sum.
        Sum& s = gains[currency];
        s.gain += proceeds - cost;
        ++s.sales;
    }

    // Fetched before the removal below, so a failure here leaves the earlier entries in place.
    DatenBase* area = fall->GetDB(QStringLiteral("Ea_[M]"));
    if (!area) {
        error = QStringLiteral("Die Einkünfte des Falls sind nicht erreichbar.");
        return -1;
    }
    // An earlier import of the service gives way to this one.
    for (DatenBase* e : area->childrenNamed(QStringLiteral("Spe0001_")))
        if (e->getValue(QStringLiteral("spe1_Importquelle")).toQString() == Source)
            e->release();
    // Numbers continue after the highest index still present, so entries from other sources aren't
    // overwritten: with 1 and 4 left, the first new one is 5.
    int next = 1;
    for (DatenBase* e : area->childrenNamed(QStringLiteral("Spe0001_")))
        next = qMax(next, e->index() + 1);
    int written = 0;
    for (auto it = gains.constBegin(); it != gains.constEnd(); ++it) {
        DatenBase* e = area->GetDB(QStringLiteral("Spe0001_[%1]").arg(next++));
        if (!e)
            continue;
        e->setValue(QStringLiteral("spe1_Wirtschaftsgut"),
                    DatenTyp(QStringLiteral("Kryptowährung %1 (%2 Verkäufe)").arg(it.key()).arg(it.value().sales)));
        e->setValue(QStringLiteral("spe1_Gewinn"), DatenTyp(EuroType::fromCent(it.value().gain)));
        e->setValue(QStringLiteral("spe1_Importquelle"), DatenTyp(Source));
        ++written;
    }
    return written;
}

int CoinTrackingImportAssi::start(QWidget* parent)
{
    const QString path = rsFileDialog::getOpenFileName(parent, Title, QorPlatformApi::Folders::userHome(),
                                                       QStringLiteral("Gewinnbericht (*.csv)"));
    if (path.isEmpty())
        return -1;
    QString error;
    const int year = QOR::global::GetGlobal() ? QOR::global::GetGlobal()->getVezavejahr() : GlobalInst::ProgramYear;
    const int written = importFile(path, GetVezavePtrGlobal(ProjektIndex::activeIndex()), year, error);
    if (written < 0) {
        QorServices::Message::message(parent, Title, error.toHtmlEscaped());
        return -1;
    }
    // Refreshed even when nothing was written, since the import may have removed earlier entries.
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->updateVezaveData();
    // The number shown counts currencies, not sales: five sales of BTC and two of ETH give 2.
    QorServices::Message::message(parent, Title,
                                  written == 0 ? QStringLiteral("Die Datei enthält keine steuerpflichtigen Verkäufe des Jahres %1.").arg(year)
                                               : QStringLiteral("%1 private Veräußerungsgeschäfte wurden übernommen.").arg(written));
    return written;
}
