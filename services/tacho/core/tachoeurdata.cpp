/*
 * Builds the profit or loss page from the TACHOEURDATA definition and the account amounts of the
 * case. toXML() without arguments fetches the categories and hands them to the overload, which
 * walks the entries once, counting grid rows and adding up the profit. Each block is buffered
 * until its end, because its sum stands in the headline and a block without accounts is left out.
 * The result row comes first but is known last, so it holds placeholders that are filled at the
 * end.
 */
#include "tachoeurdata.h"
#include "kcore20/casefile/projektindex.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/rslog.h"

namespace {
const char* const kSource = "services/tacho/core/tachoeurdata";
const QString kBold = QStringLiteral("$SEMIBOLD_ON()");
const QString kBoldOff = QStringLiteral("$SEMIBOLD_OFF()");

QString negative(const QString& text)
{
    return QStringLiteral("<font color=\"$COLOR(COLOR_IMPORTANT_TEXT)\">") + text + QStringLiteral("</font>");
}

QString hairlineRow(int row)
{
    return QStringLiteral("      <hairline name=\"hairline%1\" row=\"%1\" column=\"0\" columnspan=\"2\" orientation=\"horizontal\" "
                          "weight=\"1\" color=\"$COLOR(COLOR_TACHO_HAIRLINE)\"/>\n")
        .arg(row);
}

QString separatorRow(const QString& name, int row)
{
    // The row is used twice: name "sep_blockend" in row 7 gives "sep_blockend7" and row="7".
    return QStringLiteral("      <separator name=\"%1%2\" row=\"%2\" column=\"0\" columnspan=\"2\" type=\"space\" "
                          "orientation=\"horizontal\" size=\"20\"/>\n")
        .arg(name)
        .arg(row);
}
} // namespace

namespace QOR {

TachoEurData& TachoEurData::instance()
{
    // Created at the first call, whose constructor reads the definition; later calls share the
    // same object and its entries.
    static TachoEurData data;
    return data;
}

TachoEurData::TachoEurData() { reload(); }

void TachoEurData::reload()
{
    // The parser appends, so without clearing first a reload would double the entries. Result and
    // Hairline are put in front because the definition is read in after them.
    m_entries.clear();
    m_entries << TachoEntry(Result, {}, {}) << TachoEntry(Hairline, {}, {});
    TachoDataParser(m_entries, QStringLiteral("TACHOEURDATA"));
}

QVector<QPair<unsigned, unsigned>> TachoEurData::kategorieBereiche(const QString& text)
{
    QVector<QPair<unsigned, unsigned>> ranges;
    // "&" separates the parts and ".." joins the ends of a range: "100&200..299" gives (100, 100)
    // and (200, 299). A part that is not a number is read as 0.
    for (const QString& part : text.split(QLatin1Char('&'))) {
        const QStringList pieces = part.split(QStringLiteral(".."));
        // A part such as "1..2..3" is logged and dropped, while the other parts still count.
        if (pieces.size() > 2) {
            qor_logAssert(kSource, __LINE__, QStringLiteral("TachoEurData::toXML: Fehler in der Kategorien-Angabe"));
            continue;
        }
        const unsigned first = pieces[0].toUInt(nullptr, 10);
        const unsigned last = pieces.size() == 2 ? pieces[1].toUInt(nullptr, 10) : first;
        ranges << qMakePair(first, last);
    }
    return ranges;
}

QString TachoEurData::toXML()
{
    // While this test flag is set, the definition is read again for each page, so changes to it
    // show without a restart.
    if (testFlag(0x400000))
        reload();
    m_kategorien.clear();
    KontoGlobal* konto = KontoFactory::activeKonto();
    // The account set of the active case is the fallback. With neither, the category list stays
    // empty and the page shows a profit of 0.
    if (!konto)
        konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    if (konto) {
        QorDatabaseDataQuery query(konto->GetDBConnectKonto_Ptr());
        query.getKategorienListe(m_kategorien);
    }
    return toXML(m_kategorien);
}

QString TachoEurData::toXML(const QVector<KategorieMitKonten>& kategorien)
{
    QString page = prologue(QStringLiteral("Gewinnermittlung"), 5);
    int row = 0;
    QString header, body;
    double blockSum = 0;
    int blockStart = 0;
    double profit = 0;
    auto money = [](double v) { return amountText(v, 2); };
    // A QVector copy shares its data, so this costs little, and the loop keeps its list even if
    // m_entries is replaced.
    const TachoEntryList entries = m_entries;
    for (const TachoEntry& e : entries) {
        switch (e.type) {
        case Result:
            page += label(QStringLiteral("label_erg_text"), QString(), row, 0, 0, kBold + QStringLiteral("##GEWINN##") + kBoldOff);
            page += label(QStringLiteral("label_erg_aktuell"), QStringLiteral("right"), row, 1, 0,
                          nowrap(kBold + QStringLiteral("##GEWINN_WERT##") + kBoldOff));
            ++row;
            break;
        case Hairline:
            page += hairlineRow(row);
            page += separatorRow(QStringLiteral("sep_hairline"), row + 1);
            // Two grid rows are used, one for the line and one for the space below it.
            row += 2;
            break;
        case BlockStart:
            header.clear();
            body.clear();
            blockSum = 0;
            // Remembered so that BlockEnd can take back the rows of a block that turns out empty.
            blockStart = row;
            break;
        case Headline:
            // Goes to the buffer, not to the page, as the block's sum is not known yet.
            header += label(QStringLiteral("label_headline%1_text").arg(row), QString(), row, 0, 0, kBold + e.text(TachoEntry::Text) + kBoldOff);
            header += label(QStringLiteral("label_aktuellval%1_text").arg(row), QStringLiteral("right"), row, 1, 0,
                            kBold + QStringLiteral("##BLOCK_SUMME##") + kBoldOff);
            ++row;
            header += hairlineRow(row);
            ++row;
            break;
        case Kontblock: {
            const auto ranges = kategorieBereiche(e.text(TachoEntry::Kategorien));
            for (const KategorieMitKonten& k : kategorien) {
                bool selected = false;
                // Both ends belong to the range. A category that falls into two overlapping ranges
                // is still listed once per Kontblock.
                for (const auto& r : ranges)
                    selected = selected || (r.first <= k.kategorie && k.kategorie <= r.second);
                if (!selected || k.konten.isEmpty())
                    continue;
                bool titlePending = true;
                for (const KategorieMitKonten::Konto& konto : k.konten) {
                    // An account without an amount gets no row and does not bring out the title;
                    // an amount of 0 that is not null does get one.
                    if (konto.betrag.isNull())
                        continue;
                    // The title comes once, before the first account with an amount. Categories
                    // divisible by 1000 have none: 4100 gets a title, 4000 does not.
                    if (titlePending && e.flag(TachoEntry::ShowKategorieTitel) && k.kategorie % 1000 != 0) {
                        body += label(QStringLiteral("label_erg_text"), QString(), row, 0, 2, kBold + dataText(k.bezeichnung) + kBoldOff);
                        ++row;
                        titlePending = false;
                    }
                    // Negative amounts raise the profit: -500 adds 500. With ImGewinn off,
                    // accounts are listed without touching it.
                    const double amount = konto.betrag.toDouble();
                    // Category 5903 counts only while the profit so far is at most 200,000 euros.
                    if (e.flag(TachoEntry::ImGewinn) && (k.kategorie != 5903 || profit <= 200000))
                        profit += amount * -1.0;
                    // The sign on display is separate from the profit. With HabenPositiv, -500 is
                    // shown and summed as 500. An amount left out of the profit still counts in
                    // the block's sum.
                    const double shown = e.flag(TachoEntry::HabenPositiv) ? amount * -1.0 : amount;
                    blockSum += shown;
                    // The number is padded to four digits, 27 becoming "0027". The name is
                    // appended after arg(), so a "%" in it stays as it is.
                    const QString name = QStringLiteral("%1 ").arg(konto.nummer, 4, 10, QLatin1Char('0')) + dataText(konto.bezeichnung);
                    const QString value = shown < 0.0 ? negative(money(shown)) : money(shown);
                    body += label(QStringLiteral("label_erg_text"), QString(), row, 0, 0, name);
                    body += label(QStringLiteral("label_erg_aktuell"), QStringLiteral("right"), row, 1, 0, nowrap(value));
                    ++row;
                }
            }
            break;
        }
        case BlockEnd:
            // No account was listed, so the headline is dropped and its rows are given back: a
            // block begun at row 3 with a headline has reached row 5 and returns to 3.
            if (body.isEmpty()) {
                row = blockStart;
            } else {
                const QString sum = blockSum < 0.0 ? negative(money(blockSum)) : money(blockSum);
                header.replace(QLatin1String("##BLOCK_SUMME##"), sum);
                page += header + body + separatorRow(QStringLiteral("sep_blockend"), row);
                ++row;
            }
            header.clear();
            body.clear();
            break;
        // Line and Sumline entries write nothing on this page.
        default: break;
        }
    }
    page += epilogue();
    QString word = QStringLiteral("Gewinn");
    QString value;
    // A loss is told by the word and the colour, and its amount is shown without a minus: -1200
    // reads "Verlust" with 1200. A result of 0 counts as "Gewinn".
    if (profit < 0.0) {
        word = QStringLiteral("Verlust");
        value = negative(money(profit * -1.0));
    } else {
        value = money(profit);
    }
    // Neither placeholder is contained in the other, so the order of the two replacements does not
    // matter. Account and category names cannot be hit, as dataText() has replaced their "#".
    page.replace(QLatin1String("##GEWINN##"), word);
    page.replace(QLatin1String("##GEWINN_WERT##"), value);
    return page;
}

} // namespace QOR
