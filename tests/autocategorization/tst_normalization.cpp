// Finding the merchant behind card payments, payment processors and cash machines.
#include "enginetestsupport.h"

#include "autocategorization/text.h"

#include <QtTest>

using namespace enginetest;


// Table-driven checks of normalize_purpose, which reduces a booking to the text that identifies
// the merchant. Each row gives the booking's fields and the exact expected string, including
// order, repeated parts and spaces. The normalize slot prepares the purpose itself and calls the
// function on an engine without rules; the last slot goes through categorize instead, to show that
// rules on f_normalized see the same text.
class TstNormalization : public QObject
{
    Q_OBJECT

private slots:
    void normalize_data()
    {
        QTest::addColumn<std::string>("counterparty");
        QTest::addColumn<std::string>("purpose");
        QTest::addColumn<std::string>("additional");
        QTest::addColumn<std::string>("account");
        QTest::addColumn<std::string>("expected");
        const std::string none;
        // Values are wrapped in std::string because Qt stores a bare literal in a row as QString,
        // which would not fit the column type. This row shows the default: the counterparty,
        // trimmed and in upper case, with the purpose ignored.
        QTest::newRow("plain name") << std::string("  Amazon EU  ") << std::string("Bestellung 123") << none << none << std::string("AMAZON EU");
        // A long name is followed by a copy without the space after its first 27 characters (10 +
        // 1 + 11 + 1 + 4), so a word broken at that point can be matched in either form.
        QTest::newRow("long name glued") << std::string("STADTWERKE MUSTERSTADT GMBH ABC") << std::string("X") << none << none
                                         << std::string("STADTWERKE MUSTERSTADT GMBH ABC STADTWERKE MUSTERSTADT GMBHABC");
        // The lines before the card number line are kept and joined by a space; the bank's name is
        // dropped.
        QTest::newRow("card slip") << std::string("Bank") << std::string("REWE SAGT DANKE\nBERLIN\nKARTEN-NR. 123\nBELEG VOM 01.02.\nFUER ABRECHNUNG 5") << none << none
                                   << std::string("REWE SAGT DANKE BERLIN");
        // Here the merchant is taken from the fourth line, while the next row, without EMV, uses
        // the lines from the start, first spaced and then glued.
        QTest::newRow("ec-pos emv") << std::string("EC-POS EMV 1") << std::string("A\nB\nC\nEDEKA MUELLER") << none << none << std::string("EDEKA MUELLER");
        QTest::newRow("ec-pos") << std::string("EC-POS 123") << std::string("ARAL\nTANKSTELLE") << none << none
                                << std::string("ARAL TANKSTELLE ARALTANKSTELLE");
        // The text after the marker becomes the merchant and the processor's name is appended.
        // Without the marker the lines are used spaced and glued, and a single line leaves just
        // the processor's name.
        QTest::newRow("paypal marker") << std::string("PAYPAL EUROPE") << std::string("12345 IHR EINKAUF BEI\nMUSIKHAUS MUELLER") << none << none
                                       << std::string("MUSIKHAUS MUELLER PAYPAL EUROPE");
        QTest::newRow("paypal plain") << std::string("PayPal") << std::string("A\nB") << none << none << std::string("A B AB PAYPAL");
        QTest::newRow("paypal one line") << std::string("PayPal") << std::string("A B") << none << none << std::string("PAYPAL");
        QTest::newRow("visa one line") << std::string("") << std::string("SHOP XY 1 VISA") << none << none << std::string("SHOP XY");
        // The trailing space belongs to the result: the card name is cut off and nothing is
        // trimmed afterwards. An o_equals rule would have to contain it.
        QTest::newRow("mastercard line") << std::string("") << std::string("TANKSTELLE MASTERCARD") << none << none << std::string("TANKSTELLE ");
        QTest::newRow("mastercard bei") << std::string("") << std::string("MASTERCARD TRANSAKTION IN HOEHE VON 5,00 BEI SHOP") << none << none
                                        << std::string("SHOP");
        // A first line LASTSCHRIFT is skipped in favour of the second; otherwise, as in the next
        // row, the first line is the merchant.
        QTest::newRow("sumup lastschrift") << std::string("SumUp Payments Ltd") << std::string("LASTSCHRIFT\nCAFE X") << none << none << std::string("CAFE X");
        QTest::newRow("sumup") << std::string("SumUp Payments Ltd") << std::string("CAFE X\nY") << none << none << std::string("CAFE X");
        QTest::newRow("logpay") << std::string("LogPay Financial Services GmbH") << std::string("DB\nTICKET") << none << none << std::string("DB TICKET");
        // The account alone identifies the processor, since K says nothing. With one line the
        // spaced and glued forms are equal, which is why SHOP appears twice before the
        // counterparty.
        QTest::newRow("klarna account") << std::string("K") << std::string("SHOP") << none << std::string("DE13760700120500154000")
                                        << std::string("SHOP SHOP K");
        // Unlike the other rows with both forms, the glued one comes first here.
        QTest::newRow("v pay") << std::string("V PAY") << std::string("A\nB") << none << none << std::string("AB A B");
        QTest::newRow("kartenzahlung") << std::string("KARTENZAHLUNG") << std::string("KARTENZAHLUNG\nBAECKER") << none << none << std::string("BAECKER");
        QTest::newRow("wirecard") << std::string("Wirecard AG") << std::string("DATUM DER TRANSAKTION 01 HAENDLER SHOPNAME") << none << none
                                  << std::string("SHOPNAME WIRECARD AG");
        // The merchant is what stands between the card number and the word AUSLANDSEINSATZ.
        QTest::newRow("degussa mc") << std::string("DEGUSSA BANK GMBH") << std::string("MC 1234 TANKSTELLE AUSLANDSEINSATZ") << none << none
                                    << std::string("TANKSTELLE");
        // The additional text marks this as a card statement. The lines are glued without a space
        // and no spaced copy is added.
        QTest::newRow("apobank") << std::string("APOBANK, DUESSELDORF") << std::string("AB\nCD") << std::string("KREDITK-ABR") << none
                                 << std::string("ABCD");
        QTest::newRow("girocard") << std::string("") << std::string("KARTENZAHLUNG GIROCARD\nBAECKEREI\nSCHMIDT\n3\n4\n5\nREF 1") << none << none
                                  << std::string("BAECKEREISCHMIDT");
        // This and the next row share one purpose. The first line counts as merchant for the bank
        // as counterparty, whereas any other name, here FIRMA, is kept as it is.
        QTest::newRow("umsatz vom volksbank") << std::string("VOLKSBANK MITTE") << std::string("HOTEL\nX\nUMSATZ VOM 1.1.\nMASTERCARD 1") << none << none
                                             << std::string("HOTEL");
        QTest::newRow("umsatz vom other") << std::string("FIRMA") << std::string("HOTEL\nX\nUMSATZ VOM 1.1.\nMASTERCARD 1") << none << none
                                          << std::string("FIRMA");
        // The merchant follows HAENDLER and ends at the comma, so the place is left out.
        QTest::newRow("clrtranid") << std::string("X") << std::string("CLRTRANID 1\nKARTENZAHLUNG 2\nTRANSAKTION 3\nHAENDLER CAFE, ORT BERLIN\n5") << none << none
                                   << std::string("CAFE");
        // The text ends at the double slash, before town and country.
        QTest::newRow("deutsche bank pattern") << std::string("Deutsche Bank")
                                               << std::string("EDEKA SAGT DANKE//BERLIN/DE\n12-03-2020T10:11:12 KARTENNR. 1234") << none << none
                                               << std::string("EDEKA SAGT DANKE");
        // The merchant stands between the slash and KARTENNR. If nothing of the kind is found, as
        // in the next row, the counterparty remains.
        QTest::newRow("bw-bank payback") << std::string("BW-BANK") << std::string("PAYBACK 1/REAL MARKT KARTENNR. 5") << none << none
                                         << std::string("REAL MARKT");
        QTest::newRow("bw-bank nothing") << std::string("BW-BANK") << std::string("KAUF") << none << none << std::string("BW-BANK");
        // The result begins one character after the start of the word behind the comma, so XYSHOP
        // gives YSHOP, and it ends before EREF:.
        QTest::newRow("d+w") << std::string("D+W MAILORDER SERVICE") << std::string("BELEG 12, XYSHOP EREF: 9") << none << none << std::string("YSHOP");
    }
    void normalize()
    {
        QFETCH(std::string, counterparty);
        QFETCH(std::string, purpose);
        QFETCH(std::string, additional);
        QFETCH(std::string, account);
        QFETCH(std::string, expected);
        categorizer engine;
        const auto b = make_booking(counterparty, purpose, "-1.00", account, additional);
        // Transliteration comes first so that the letters it produces are put in upper case too.
        // The function receives this text both whole and split into lines, and both must come from
        // the same string.
        const std::string p = to_upper_ascii(transliterate(purpose));
        QCOMPARE(engine.normalize_purpose(b, p, split_at(p, '\n'), {}), expected);
    }

    void normalized_purpose_reaches_rules()
    {
        rule_file_writer w;
        // o_equals demands the whole normalized text. The booking is in mixed case with an umlaut,
        // so the engine has to do the preparation itself that the normalize slot does by hand.
        w.add_rule(5).add(make_term(f_normalized, o_equals, 0).with_text("MUSIKHAUS MUELLER PAYPAL EUROPE"));
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("PayPal Europe", "12345 Ihr Einkauf bei\nMusikhaus M\xC3\xBCller")).id, 5);
    }
};

QTEST_APPLESS_MAIN(TstNormalization)
#include "tst_normalization.moc"
