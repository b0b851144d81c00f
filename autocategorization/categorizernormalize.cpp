// Card payments and payment processors: finding the merchant in the booking text.
#include "autocategorization/categorizer.h"

#include "autocategorization/guardedregex.h"
#include "autocategorization/text.h"

namespace autocategorization_manager {

namespace {

// Picks out the text that names the merchant when the counterparty of a booking is a card issuer
// or payment processor. normalize_purpose upper-cases the counterparty into N, makes N the default
// result, and then walks one long else-if chain over N and the purpose lines. The first branch
// whose condition holds ends the search, even if it then finds no merchant, so specific conditions
// must stand above general ones. The small helpers cut pieces out of the text and accept markers
// that are absent and offsets past the end. The patterns serve a few banks near the end of the
// chain.
const guarded_regex& processor_pattern(int which)
{
    // Built on the first call and then shared. The callers pass fixed indexes from 0 to 3 and
    // nothing checks them, so a new pattern belongs at the end. Patterns 0 and 2 differ only in
    // the date, 01-02-2020 against 2020-02-01. In the first three, group 1 is the text before
    // "//": "SHOP//BERLIN/DE 01-02-2020T10:11:12 FOLGENR. 1 VERFALLD. 1220" gives "SHOP" with
    // pattern 0.
    static const guarded_regex patterns[] = {
        guarded_regex(R"((\w+.*?)//\w+.*?/\w+\s*(\d\d-){2}\d{4}T(\d\d:){2}\d\d\s*FOLGENR.\s*\d+\s*VERFALLD.\s*\d+.*)"),
        guarded_regex(R"((\w+.*?)//\w+.*?/\w+\s*(\d\d-){2}\d{4}T(\d\d:){2}\d\d\s*KARTENNR\.\s*\d+(\s*ORIGINAL\s*\d+,\d+.*?ENTGELT.*?EUR)?)"),
        guarded_regex(R"((\w+.*?)//\w+.*?/\w+\s*\d{4}(-\d\d){2}T(\d\d:){2}\d\d\s*FOLGENR.\s*\d+\s*VERFALLD.\s*\d+.*)"),
        guarded_regex(R"(MASTERCARD\d{6}X{6}\d{4}\s*(.+)\s*\d\d\.\d\d)"),
    };
    return patterns[which];
}

// The part of r that begins k bytes after the start of the first x (or r when x is absent).
std::string after(const std::string& r, const std::string& x, std::size_t k)
{
    // k counts from the start of x, not from its end, so a caller passes at least the length of x
    // to drop the marker itself. A larger k also drops what follows it.
    const auto pos = r.find(x);
    if (pos == std::string::npos)
        return r;
    // substr throws when it starts beyond the end, so a marker too close to the end gives an empty
    // text instead.
    return pos + k >= r.size() ? std::string() : r.substr(pos + k);
}

// Keeps what stands before the first x, and the whole text when x is absent. That lets calls be
// nested to cut at several optional markers without testing for each one.
std::string cut_at(const std::string& r, const std::string& x)
{
    const auto pos = r.find(x);
    return pos == std::string::npos ? r : r.substr(0, pos);
}

// A plain substr would throw for k beyond the end, and the handler in normalize_purpose would then
// end the extraction. Here a short text just gives an empty result.
std::string from(const std::string& r, std::size_t k)
{
    return k >= r.size() ? std::string() : r.substr(k);
}

bool starts_any(const std::string& t, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (starts_with(t, p))
            return true;
    return false;
}

// Compares whole texts, unlike starts_any, so "KARTENZAHLUNG 12" does not count as
// "KARTENZAHLUNG".
bool equals_any(const std::string& t, std::initializer_list<const char*> texts)
{
    for (const char* p : texts)
        if (t == p)
            return true;
    return false;
}

} // namespace

// P is the purpose as one text and L the same purpose line by line. Both are compared with
// upper-case literals but are not converted here, so they have to arrive in upper case. The result
// is a search text rather than a clean name: several branches return more than one spelling of the
// purpose.
std::string categorizer::normalize_purpose(const types::booking& b, const std::string& P,
                                           const std::vector<std::string>& L, const std::vector<std::string>&)
{
    std::string N = trim_ascii(to_upper_ascii(b.counterparty()));
    // In UTF-8 a no-break space is the two bytes C2 A0. This loop and the next turn each byte into
    // a blank, so one such character becomes two blanks. The cast is needed because a signed char
    // would never compare equal to 0xA0.
    for (char& c : N)
        if (static_cast<unsigned char>(c) == 0xA0)
            c = ' ';
    for (char& c : N)
        if (static_cast<unsigned char>(c) == 0xC2)
            c = ' ';
    {
        // A blank at index 27 or later may be a mere break inside a word, so N gets a second copy
        // without it. "LASTSCHRIFT AUS KARTENZAHLU NG" has its blank at 27 and gains "LASTSCHRIFT
        // AUS KARTENZAHLUNG" behind it. The original stays in front, so prefix tests still work,
        // but a test with == no longer matches such a name.
        const auto blank = N.find(' ', 27);
        if (blank != std::string::npos) {
            std::string glued = N;
            glued.erase(blank, 1);
            N = N + " " + glued;
        }
    }
    const std::string A = to_upper_ascii(b.additional_text());
    // Without line feeds a word broken over two lines can be found whole. P keeps the breaks, so
    // the branches that return P and G together cover both readings.
    const std::string G = replace_all_copy(P, "\n", "");
    const std::size_t n = L.size();
    const std::string& account = b.account();
    // The fallback: branches that miss their inner marker leave the counterparty name as the
    // result.
    std::string R = N;

    // The index is not checked. Each branch therefore tests n before it touches a line, and the
    // order of the && operands must be kept.
    auto line = [&](std::size_t i) -> const std::string& { return L[i]; };

    try {
        if (n >= 5 && starts_with(line(2), "KARTEN-NR. ") && starts_with(line(3), "BELEG VOM ")
            && starts_with(line(4), "FUER ABRECHNUNG ")) {
            R = line(0) + " " + line(1);
        } else if (n >= 7 && starts_with(line(3), "KURS") && starts_with(line(4), "KARTEN-NR. ")
                   && starts_with(line(5), "BELEG VOM ") && starts_with(line(6), "FUER ABRECHNUNG ")) {
            // Same layout as the branch above with an exchange rate line put in at index 3, which
            // moves the three marker lines down by one. The merchant is still in the first two
            // lines.
            R = line(0) + " " + line(1);
        } else if (n >= 4 && starts_with(N, "EC-POS")
                   && (starts_with(line(1), "KURS VOM ") || contains(line(1), "GEB.EUR")) && contains(line(0), "KURS")) {
            R = line(3);
        } else if (n >= 4 && starts_any(N, {"EC-POS EMV", "EC-POS KARTE"})) {
            R = line(3);
        } else if (starts_with(N, "EC-POS ")) {
            // Takes the EC-POS names that the two branches above did not, so it must stay below
            // them. With no known layout the whole purpose is returned.
            R = P + " " + G;
        } else if (n == 4 && starts_with(line(3), "KARTEN-NR. ") && starts_with(line(0), N)) {
            // The first line begins with the counterparty name, so it adds nothing and the next
            // two lines are used.
            R = line(1) + " " + line(2);
        } else if (n >= 1 && starts_with(N, "BW-BANK")) {
            const auto pos = G.find("PAYBACK");
            if (pos != std::string::npos) {
                // The search for the slash starts behind the seven characters of the word just
                // found. The merchant stands between that slash and "KARTENNR."; if the word or
                // the slash is missing, the counterparty name stays.
                const auto slash = G.find('/', pos + 7);
                if (slash != std::string::npos)
                    R = trim_ascii(cut_at(G.substr(slash + 1), "KARTENNR."));
            }
        } else if (n >= 1 && starts_any(N, {"GLOBAL COLLECT", "GLOBALCOLLECT"})) {
            R = P + " " + G;
        } else if (starts_with(N, "LOGPAY FINANCIAL SERVICES")) {
            R = P;
        } else if (starts_with(N, "MICROPAYMENT ")) {
            R = P + " " + G;
        } else if (n >= 2 && starts_with(N, "SKRILL LIMITED") && starts_with(line(0), "SLV")) {
            R = line(1);
        } else if (n >= 2 && starts_with(N, "SPK ") && starts_with(line(0), "MASTERCARD")) {
            R = line(1);
        } else if (n == 4 && starts_with(N, "VISA CARD ") && starts_with(line(2), "BELEGDATUM ")
                   && starts_with(line(3), "EINGANG ")) {
            R = line(0);
        } else if ((n == 4 || n == 8) && starts_any(N, {"X-TENSION ABRECHNUNG", "DEBIT CARD ABRECHNUNG"})
                   && starts_with(line(0), "MASTERCARD ")) {
            R = line(1);
        } else if (n == 4 && N.empty() && starts_any(line(3), {"MASTERCARD ", "VISA "})) {
            R = line(0);
        } else if (n == 1 && N.empty() && ends_with(line(0), " VISA")) {
            // Drops the last seven characters, the five of the ending and the two before it, so a
            // line of 12 characters keeps 5. The size test keeps the unsigned subtraction from
            // wrapping on a line of 5 or 6 characters.
            R = line(0).size() >= 7 ? line(0).substr(0, line(0).size() - 7) : std::string();
        } else if (n >= 2 && starts_with(N, "SUMUP PAYMENTS LTD")) {
            // A first line that only states the kind of booking is skipped in favour of the
            // second.
            R = starts_with(line(0), "LASTSCHRIFT") ? line(1) : line(0);
        } else if (n >= 1 && starts_with(N, "SUMUP PAYMENTS LIMIT")) {
            R = P + " " + G;
        } else if (n >= 1 && starts_any(N, {"ADYEN CLIENT M", "ADYEN-PAYMENT SERVICE", "STG ADYEN"})) {
            R = P + " " + G;
        } else if (n >= 1 && starts_with(N, "BFS FINANCE GMBH")) {
            R = P + " " + G;
        } else if (n >= 1 && starts_with(N, "BILLPAY GMBH")) {
            if (!contains(G, "SEPADDDD")) {
                R = G + " " + P;
            } else {
                // Skips the marker of 8 characters and the 12 behind it:
                // "SEPADDDD123456789012SHOP" becomes "SHOP".
                std::string T = after(G, "SEPADDDD", 20);
                const auto marker = T.find(" IHRE BILLPAYZAHLUNG");
                if (marker != std::string::npos) {
                    const auto again = T.find("SEPADDDD");
                    // The reference can occur twice. A second one counts only if it stands before
                    // the closing phrase; then the text in front of the merchant is dropped once
                    // more. Both positions refer to the same T, and cut_at searches anew after T
                    // has been shortened.
                    if (again != std::string::npos && again < marker)
                        T = after(T, "SEPADDDD", 20);
                    T = cut_at(T, " IHRE BILLPAYZAHLUNG");
                } else {
                    T = T + " " + P;
                }
                R = trim_ascii(T);
            }
        } else if (n >= 1 && starts_with(N, "DIGITAL RIVER ")) {
            R = G + " " + P;
        } else if (n >= 1 && starts_with(N, "DEGUSSA BANK GMBH")) {
            // The length tests ask for at least two characters behind the part that is skipped: 28
            // for a start at 26, 10 for a start at 8. A card line that is too short sends the
            // search to the next line, if there is one.
            if (starts_with(line(0), "MASTERCARD") && line(0).size() >= 28)
                R = line(0).substr(26);
            else if (starts_with(line(0), "MC ") && line(0).size() >= 10)
                R = line(0).substr(8);
            else if (n > 1 && starts_with(line(0), "MASTERCARD"))
                R = line(1);
            // Runs for all cases above, also when R is still the counterparty name. Either marker
            // may be absent.
            R = trim_ascii(cut_at(cut_at(R, "AUSLANDSEINSATZ"), "AUFTRAGS-REF"));
        } else if (n >= 1 && starts_with(N, "HEIDELBERGER PAYMENT GMBH")) {
            R = G + " " + P;
        } else if (n >= 1 && starts_with(N, "IKANO BANK GMBH")) {
            const auto pos = G.find("VERTRAGSNR.");
            if (pos != std::string::npos) {
                // The label has 11 characters, and the search starts three further on, so a blank
                // right after the label is not taken for the end of the number. In "VERTRAGSNR.
                // 12345 SHOP" the blank at 11 is passed over, the one at 17 is found, and "SHOP"
                // remains.
                const auto blank = G.find(' ', pos + 14);
                if (blank != std::string::npos)
                    R = trim_ascii(G.substr(blank));
            }
        } else if (n >= 1 && starts_with(N, "PAYONE GMBH")) {
            R = G + " " + P;
        } else if (n >= 1 && starts_any(N, {"PPRO FINANCIAL LTD", "PPRO PAYMENT SERVICES"})) {
            R = P;
        } else if (n == 2 && starts_with(N, "APOBANK, ") && contains(A, "KREDITK-")) {
            // Joined without a blank, so a word split between the two lines comes out whole.
            R = line(0) + line(1);
        } else if (n == 1 && N.empty() && ends_with(line(0), "MASTERCARD")) {
            R = cut_at(line(0), "MASTERCARD");
        } else if (n > 5 && N.empty() && starts_with(line(0), "MASTERCARD") && starts_with(line(n - 1), "MANDATE-REF.:")
                   && contains(P, "ORDER-REF")) {
            // Drops a fixed head of 27 characters, then the order reference and all that follows
            // it. A shorter text gives an empty result.
            R = cut_at(from(G, 27), "ORDER-REF.:");
        } else if (n == 1 && N.empty() && contains(line(0), " VISA ") && contains(line(0), " VOLKSWAGEN BANK ")) {
            R = cut_at(line(0), " VISA ");
        } else if (n == 6 && N.empty() && starts_with(line(0), "LASTSCHRIFT") && starts_with(line(1), "VISA-KARTE NR.")) {
            R = line(3);
        } else if (n == 1 && N.empty() && starts_with(line(0), "MASTERCARD TRANSAKTION IN HOEHE VON ")) {
            R = line(0);
            // For "... IN HOEHE VON 12,00 EUR BEI SHOP" this leaves "SHOP". Without " BEI " the
            // full line is kept.
            if (contains(R, " BEI "))
                R = after(R, " BEI ", 5);
        } else if (n >= 1 && starts_with(N, "WIRECARD AG")) {
            R = G;
            if (contains(R, "DATUM DER TRANSAKTION")) {
                // The label has 21 characters, so three more behind it go too. The merchant label
                // is looked for only in what is left, so an earlier occurrence cannot mislead the
                // search.
                R = after(R, "DATUM DER TRANSAKTION", 24);
                if (contains(R, "HAENDLER"))
                    R = after(R, "HAENDLER", 8);
                R = trim_ascii(R);
            }
            // The counterparty name is added in either case, so rules that look for the processor
            // itself can still match.
            R = R + " " + N;
        } else if (n > 1 && starts_with(N, "PAYPAL")) {
            // The 15 is exactly the length of the phrase. The branch needs at least two lines; a
            // booking with one line goes on down the chain.
            if (contains(G, "IHR EINKAUF BEI"))
                R = trim_ascii(after(G, "IHR EINKAUF BEI", 15) + " " + N);
            else
                R = P + " " + G + " " + N;
        } else if (n >= 1 && (starts_with(N, "D+W MAILORDER SERVIC") || account == "DE11600202900611022468")) {
            R = G;
            if (contains(R, "BELEG"))
                R = after(R, "BELEG", 5);
            const auto comma = R.find(',');
            if (comma != std::string::npos) {
                // Skips the comma and the two characters behind it, such as the decimals of an
                // amount. "BELEG 12,50SHOP EREF: 1" is first cut to " 12,50SHOP EREF: 1" with the
                // comma at 3, then to "SHOP EREF: 1", and ends as "SHOP".
                R = from(R, comma + 3);
                // The search goes on from where the comma was, counted in the shortened text.
                const auto eref = R.find("EREF:", comma);
                if (eref != std::string::npos)
                    R = R.substr(0, eref);
            }
            R = trim_ascii(R);
        } else if (n >= 1 && starts_with(N, "SEPA MPASS DD/CREDIT")) {
            R = P + " " + G;
        } else if (n >= 4 && starts_with(line(n - 2), "UMSATZ VOM ")
                   && starts_any(line(n - 1), {"MASTERCARD ", "VISA KARTE "})) {
            // The last two lines are not proof enough that a card issuer sent this, so the name
            // must look like a bank as well. If it does not, the counterparty name stays and the
            // branches below are not tried.
            if (starts_any(N, {"APOBANK", "EDEKABANK ", "BANK ", "VB ", "RB ", "RVB ", "DONNER ", "FCB, CREDIT-CASSE"})
                || contains(N, "VOLKSBANK") || contains(N, "-BANK") || contains(N, " BANK")
                || contains(N, "RAIFFEISENBANK"))
                R = line(0);
        } else if (n >= 1 && equals_any(N, {"KARTENZAHLUNG", "CARDPROCESS"})) {
            // The first line may just repeat the booking type, in which case the second is used.
            R = (n >= 2 && line(0) == "KARTENZAHLUNG") ? line(1) : line(0);
        } else if (n >= 5 && contains(line(0), "CLRTRANID")) {
            // The three labels must follow one another in this order. Each search starts behind
            // the previous label, with 13 and 11 being the label lengths, and a miss is passed on
            // as npos so that only h needs testing.
            const auto k = G.find("KARTENZAHLUNG");
            const auto t = k == std::string::npos ? k : G.find("TRANSAKTION", k + 13);
            const auto h = t == std::string::npos ? t : G.find("HAENDLER", t + 11);
            if (h != std::string::npos) {
                std::string rest = from(G, h + 8);
                // The place name ends the merchant and is written with or without a blank after
                // the comma.
                rest = contains(rest, ", ORT") ? cut_at(rest, ", ORT") : cut_at(rest, ",ORT");
                R = trim_ascii(rest);
            }
        } else if (equals_any(N, {"KLARNA", "KLARNA AB"}) || account == "DE13760700120500154000") {
            // Needs no test of n because it reads no single line.
            R = P + " " + G + " " + N;
        } else if (n >= 1 && starts_with(N, "LASTSCHRIFT AUS KARTENZAHLU")) {
            if (n > 6 && starts_with(line(0), "REFERENZ ") && starts_with(line(2), "MANDAT ")
                && starts_with(line(3), "EINREICHER-ID"))
                R = line(5);
            else if (n > 5 && starts_with(line(0), "LASTSCHRIFT/BELAST") && starts_with(line(1), "KARTENZAHLUNG"))
                R = line(2);
            else
                R = P + " " + G + " " + N;
        } else if (n >= 3 && starts_with(N, "BIBIT PAYMENT SERVICES")) {
            R = line(2);
        } else if (n >= 1 && (N == "FIRST DATA DEUTSCHLAND GMBH" || account == "DE09500400000600151500")) {
            R = G + " " + P;
        } else if (n >= 1 && (N == "V PAY" || account == "DE29370100500828573500")) {
            R = G + " " + P;
        } else if (n >= 7 && N.empty() && starts_with(line(0), "KARTENZAHLUNG GIROCARD") && starts_with(line(6), "REF ")) {
            // A lone dot means there is no second part. Otherwise the two parts are joined with a
            // blank only when the first has exactly 26 characters; at other lengths they are
            // joined directly.
            if (line(2) == ".")
                R = line(1);
            else if (line(1).size() == 26)
                R = line(1) + " " + line(2);
            else
                R = line(1) + line(2);
        } else if (n >= 1 && equals_any(N, {"ISSUER", "HOBEX AG", "TRANSACT", "NOVALNET AG", "PAYSQUARE SE",
                                            "RATEPAY GMBH", "SG-CARDPROCESS GMBH"})) {
            R = G + " " + P;
        } else if (n >= 1 && N == "DEUTSCHE BANK AG" && [&] {
                       guarded_regex::match m;
                       if (!processor_pattern(0).full_match(G, m))
                           return false;
                       R = m.str(1);
                       return true;
                   }()) {
        } else if (n >= 1 && N == "DEUTSCHE BANK" && [&] {
                       guarded_regex::match m;
                       if (!processor_pattern(1).full_match(G, m))
                           return false;
                       R = m.str(1);
                       return true;
                   }()) {
        } else if (n >= 1 && starts_with(N, "LANDESBANK HESSEN-THURINGEN") && [&] {
                       guarded_regex::match m;
                       if (!processor_pattern(2).full_match(G, m))
                           return false;
                       R = m.str(1);
                       return true;
                   }()) {
        } else if (n >= 1 && N == "DEGUSSA BANK AG" && processor_pattern(3).full_match(G)) {
            R = G + " " + P;
        }
    } catch (const std::exception&) {
        // A failure costs only the extraction: R keeps the value it had when the exception came,
        // usually the counterparty name, and is still returned.
        if (logger->is_enabled(log::error))
            logger->error("Error while extracting person from purpose\n");
    }
    // P brings its line feeds along. "AB\nCD" returned as P and G ends up as "AB CD ABCD", so both
    // the split and the joined word can be found.
    replace_all(R, "\n", " ");
    return R;
}

} // namespace autocategorization_manager
