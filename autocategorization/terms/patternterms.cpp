#include "autocategorization/terms/patternterms.h"

#include <algorithm>
#include <array>
#include <set>

namespace autocategorization_manager {
namespace terms {

// The recognisers are written out by hand: a booking meets them on nearly every rule, and a general
// regular-expression matcher spent a fifth of the categorisation on them. Each answers exactly what
// its pattern in the comment answers, searched (begins, contains, ends: ^P, \bP\b, P$) or, for the tax
// number, matched whole.

namespace {

enum check { check_begins = 0, check_ends = 1, check_contains = 2, check_equals = 3 };

bool digit(char c) { return c >= '0' && c <= '9'; }
bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool word(char c) { return digit(c) || upper(c) || (c >= 'a' && c <= 'z') || c == '_'; }

// \b before position p of t, where t[p] is a word character; and after position e, where t[e - 1] is one.
bool bound_before(const std::string& t, std::size_t p) { return p == 0 || !word(t[p - 1]); }
bool bound_after(const std::string& t, std::size_t e) { return e == t.size() || !word(t[e]); }

// Where a search may start, for a pattern that begins with a word character: only at 0 when
// anchored there, after a word bound where it begins with \b (contains, and ends when bounded).
bool may_start(const std::string& t, std::size_t s, check c, bool bounded_ends)
{
    if (c == check_begins || c == check_equals)
        return s == 0;
    return (c == check_contains || (c == check_ends && bounded_ends)) ? bound_before(t, s) : true;
}

std::size_t starts(const std::string& t, check c)
{
    return (c == check_begins || c == check_equals) ? std::min<std::size_t>(t.size(), 1) : t.size();
}

// Where a match may end, for a pattern that ends with a word character: only at the end when
// anchored there, before a word bound where it ends with \b (contains, and begins when bounded).
bool may_end(const std::string& t, std::size_t e, check c, bool bounded_begins)
{
    if (c == check_ends || c == check_equals)
        return e == t.size();
    return (c == check_contains || (c == check_begins && bounded_begins)) ? bound_after(t, e) : true;
}

// Card numbers: (?:\d[ -]*?){13,16} between the anchors, the first match only; its digits must
// be an issuer's number and pass the Luhn check.
bool card_separator(char c) { return c == ' ' || c == '-'; }

bool card_issuer(const std::string& d)
{
    // 4\d{12}(\d{3})? | 5[1-5]\d{14} | 6(011|5\d\d)\d{12} | 3[47]\d{13} | 3(0[0-5]|[68]\d)\d{11} |
    // (2131|1800|35\d{3})\d{11}
    const std::size_t n = d.size();
    switch (d[0]) {
    case '4': return n == 13 || n == 16;
    case '5': return n == 16 && d[1] >= '1' && d[1] <= '5';
    case '6': return n == 16 && (d.compare(0, 4, "6011") == 0 || d[1] == '5');
    case '3':
        return (n == 15 && (d[1] == '4' || d[1] == '7')) || (n == 14 && d[1] == '0' && d[2] <= '5')
            || (n == 14 && (d[1] == '6' || d[1] == '8')) || (n == 16 && d[1] == '5');
    default: return n == 15 && (d.compare(0, 4, "2131") == 0 || d.compare(0, 4, "1800") == 0);
    }
}

// The card pattern's repetition as the matcher walks it: after the i-th digit (at p) the separators
// are taken lazily, one more at a time; at each count another digit is tried before the repetition
// ends (which needs 13 digits and the anchor to hold). Answers the end of the match and the digits.
bool card_walk(const std::string& t, std::size_t i, std::size_t p, check c, std::size_t& end, std::string& digits)
{
    digits.push_back(t[p]);
    std::size_t run = p + 1;
    while (run < t.size() && card_separator(t[run]))
        ++run;
    for (std::size_t pos = p + 1; pos <= run; ++pos) {
        if (pos == run && i < 16 && pos < t.size() && digit(t[pos]) && card_walk(t, i + 1, pos, c, end, digits))
            return true;
        if (i >= 13) {
            const bool holds = c == check_ends || c == check_equals
                ? pos == t.size()
                : (pos > 0 && word(t[pos - 1])) != (pos < t.size() && word(t[pos]));
            if (holds) {
                end = pos;
                return true;
            }
        }
    }
    digits.pop_back();
    return false;
}

bool card_check(const std::string& t, check c)
{
    for (std::size_t s = 0; s < starts(t, c); ++s) {
        if (!digit(t[s]) || !may_start(t, s, c, true))
            continue;
        std::size_t end = 0;
        std::string digits;
        if (card_walk(t, 1, s, c, end, digits))
            return card_issuer(digits) && luhn_valid(digits);
    }
    return false;
}

// Licence plates: (DISTRICT)[-|/][A-Z]{1,2}[ -|/]?\d{1,4} with the districts below.
const char* const district_list =
    R"(A(A|B|BG|BI|C|E|H|IB|IC|K|LF|LZ|M|N|NA|NG|NK|OE|P|PD|RN|RT|S|SL|SZ|T|U|UR|W|Z|ZE)?|B(A|AD|AR|B|BG|BL|C|CH|D|E|ED|ER|F|GL|H|I|ID|IN|IR|IT|IW|K|KS|L|LB|LK|M|N|NA|O|OE|OH|OR|OT|P|RA|RB|RG|RK|RL|RV|S|T|TF|UED|UL|UER|UES|UEZ|W|WL|YL|Z)?|C(A|AS|B|E|HA|LP|LZ|O|OC|OE|R|UX|W)?|D(A|AH|AN|AU|BR|D|E|EG|EL|GF|H|I|IL|IN|IZ|KB|L|LG|M|N|O|ON|U|UD|UEW|W|Z)?|E(A|B|BE|BN|BS|CK|D|E|F|G|I|IC|IL|IN|IS|L|M|MD|MS|N|R|RB|RH|RK|RZ|S|SB|SW|U|W)?|F(B|D|DB|DS|EU|F|FB|G|I|KB|L|LOE|N|O|OR|R|RG|RI|RW|S|T|TL|UE|UES)?|G(A|AN|AP|C|D|DB|E|EL|EO|ER|F|G|HA|HC|I|K|L|LA|M|MN|N|NT|OE|OA|OH|P|R|RA|RH|RI|RM|RZ|S|T|TH|UE|UB|UN|VM|W|Z)?|H(A|AB|AL|AM|AS|B|BN|BS|C|CH|D|DH|DL|E|EB|EF|EI|EL|ER|ET|F|G|GN|GW|H|HM|I|IG|IP|K|L|M|MUE|N|O|OG|OH|OL|OM|OR|OES|OT|P|R|RO|S|SK|ST|U|V|VL|WI|X|Y|Z)?|I(GB|K|L|LL|N|Z)|J(E|L|UEL)?|K(A|B|C|E|EH|EL|EM|F|G|H|I|IB|L|LE|LZ|M|N|O|OEN|OET|OEZ|R|RU|S|T|U|UEN|US|Y|YF)?|L(A|AU|B|BS|BZ|D|DK|DS|EO|ER|EV|G|H|I|IB|IF|IP|L|M|OE|OEB|OS|P|R|RO|SA|SN|SZ|U|UEN|UP|WL)?|M(A|AB|AI|AK|AL|B|C|D|E|EI|EK|ER|ET|G|GH|GN|H|HL|I|IL|K|KK|L|M|N|O|OD|OL|ON|OS|Q|R|S|SE|SH|SP|ST|TK|TL|UE|UEB|UER|VL|W|Y|YK|Z|ZG)?|N(AB|AI|B|D|DH|E|EA|EB|EC|EN|ES|EW|F|H|I|K|L|M|MB|MS|OE|OH|OL|OM|OR|P|R|RW|T|U|VP|W|WM|Y|Z)?|O(A|AL|B|BG|C|CH|D|E|F|G|H|HA|HV|HZ|K|L|PR|S|SL|VI|VL|Z)|P(A|AF|AN|AR|B|CH|E|EG|F|I|IR|L|LOE|M|N|R|RUE|S|W|Z)?|Q(FT|LB)|R(A|C|D|DG|E|EG|EH|G|H|I|ID|IE|L|M|O|OD|OF|OK|OL|OS|OT|OW|P|PL|S|SL|T|U|UED|UEG|V|W|Z)?|S(AB|AD|AL|AN|AW|B|BG|BK|C|CZ|DH|DL|DT|E|EB|EE|EF|EL|FB|FT|G|GH|H|HA|HG|HK|HL|I|IG|IM|K|L|LE|LF|LK|LN|LS|LUE|LZ|M|N|O|OB|OG|OK|OEM|ON|P|PB|PN|R|RB|RO|T|TA|TB|TD|TE|TL|U|UL|UEW|W|WA|Z|ZB)?|T(BB|DO|E|ET|F|G|HL|HW|IR|O|OEL|OL|P|R|S|UE|UT)|U(E|EM|FF|H|L|M|N|SI)|V(AI|B|EC|ER|G|IB|IE|K|OH|R|S)?|W(A|AF|AK|AN|AT|B|BS|DA|E|EL|EN|ER|ES|F|HV|I|IL|IS|IT|IZ|K|L|LG|M|MS|N|ND|O|OB|OH|OL|OR|OS|R|RN|S|SF|ST|SW|T|TM|UE|UG|UEM|UN|UR|W|Z|ZL)?|Z(E|EL|I|P|R|W|Z)?)";

// Expands the list's notation X(a|b)? (X alone or with a suffix) and X(a|b) (with a suffix only).
std::set<std::string> expand_districts()
{
    std::set<std::string> out;
    const std::string l = district_list;
    for (std::size_t i = 0; i < l.size();) {
        std::size_t p = i;
        while (p < l.size() && upper(l[p]))
            ++p;
        const std::string stem = l.substr(i, p - i);
        if (p < l.size() && l[p] == '(') {
            const std::size_t close = l.find(')', p);
            std::size_t a = p + 1;
            while (a < close) {
                std::size_t b = l.find('|', a);
                if (b == std::string::npos || b > close)
                    b = close;
                out.insert(stem + l.substr(a, b - a));
                a = b + 1;
            }
            p = close + 1;
            if (p < l.size() && l[p] == '?') {
                out.insert(stem);
                ++p;
            }
        } else {
            out.insert(stem);
        }
        i = p < l.size() && l[p] == '|' ? p + 1 : p;
    }
    return out;
}

bool plate_separator(char c) { return c == '-' || c == '|' || c == '/'; }

bool plate_check(const std::string& t, check c)
{
    static const std::set<std::string> districts = expand_districts();
    static const std::size_t longest = [] {
        std::size_t m = 0;
        for (const auto& d : districts)
            m = std::max(m, d.size());
        return m;
    }();
    const std::size_t n = t.size();
    for (std::size_t s = 0; s < starts(t, c); ++s) {
        if (!upper(t[s]) || !may_start(t, s, c, true))
            continue;
        for (std::size_t len = 1; len <= longest && s + len < n && upper(t[s + len - 1]); ++len) {
            if (!plate_separator(t[s + len]) || !districts.count(t.substr(s, len)))
                continue;
            const std::size_t letters = s + len + 1;
            for (std::size_t l = 1; l <= 2 && letters + l <= n && upper(t[letters + l - 1]); ++l) {
                const std::size_t after = letters + l;
                for (std::size_t sep = 0; sep <= 1; ++sep) {
                    if (sep && !(after < n && (t[after] == ' ' || plate_separator(t[after]))))
                        continue;
                    const std::size_t digits = after + sep;
                    for (std::size_t k = 1; k <= 4 && digits + k <= n && digit(t[digits + k - 1]); ++k)
                        if (may_end(t, digits + k, c, true))
                            return true;
                }
            }
        }
    }
    return false;
}

// Tax numbers, matched whole: (10|11|22|23|30|31|32|40|41|91|92|5[1-6])\d/\d{3}/\d{5} |
// 27/\d{3}/\d{4}/\d | 28\d{3}/\d{5} | ((026|2[14]) \d{3} \d{5})? - the last form may be empty, and the
// anchors bind to the first and the last form only, so every check answers the same but for the
// empty text, which contains nothing between word bounds.
bool shaped(const std::string& t, const char* shape)
{
    // 'd' a digit, every other character itself.
    std::size_t i = 0;
    for (; shape[i]; ++i)
        if (i >= t.size() || (shape[i] == 'd' ? !digit(t[i]) : t[i] != shape[i]))
            return false;
    return i == t.size();
}

bool tax_check(const std::string& t, check c)
{
    if (t.empty())
        return c != check_contains;
    static const char* const first[] = {"10", "11", "22", "23", "30", "31", "32", "40", "41", "91", "92",
                                        "51", "52", "53", "54", "55", "56"};
    for (const char* f : first)
        if (t.compare(0, 2, f) == 0 && shaped(t.substr(2), "d/ddd/ddddd"))
            return true;
    return shaped(t, "27/ddd/dddd/d") || shaped(t, "28ddd/ddddd") || shaped(t, "026 ddd ddddd")
        || shaped(t, "21 ddd ddddd") || shaped(t, "24 ddd ddddd");
}

// Dates: month, day, year or day, month, year, each separator one of [- /.]:
// ((0?[1-9]|1[012])S(0?[1-9]|[12][0-9]|3[01])S(19|20)?\d\d) | ((0?[1-9]|[12][0-9]|3[01])S(0?[1-9]|1[012])S(19|20)?\d\d)
bool date_separator(char c) { return c == '-' || c == ' ' || c == '/' || c == '.'; }

// Where a month (or a day) that begins at p can end; 0 for none.
std::array<std::size_t, 2> month_ends(const std::string& t, std::size_t p)
{
    std::array<std::size_t, 2> e{};
    const char a = p < t.size() ? t[p] : '\0', b = p + 1 < t.size() ? t[p + 1] : '\0';
    if (a >= '1' && a <= '9')
        e[0] = p + 1;
    if ((a == '0' && b >= '1' && b <= '9') || (a == '1' && b >= '0' && b <= '2'))
        e[1] = p + 2;
    return e;
}

std::array<std::size_t, 2> day_ends(const std::string& t, std::size_t p)
{
    std::array<std::size_t, 2> e{};
    const char a = p < t.size() ? t[p] : '\0', b = p + 1 < t.size() ? t[p + 1] : '\0';
    if (a >= '1' && a <= '9')
        e[0] = p + 1;
    if ((a == '0' && b >= '1' && b <= '9') || ((a == '1' || a == '2') && digit(b)) || (a == '3' && (b == '0' || b == '1')))
        e[1] = p + 2;
    return e;
}

bool date_at(const std::string& t, std::size_t s, check c)
{
    using ends = std::array<std::size_t, 2> (*)(const std::string&, std::size_t);
    const ends orders[2][2] = {{month_ends, day_ends}, {day_ends, month_ends}};
    for (const auto& order : orders)
        for (const std::size_t e1 : order[0](t, s)) {
            if (!e1 || e1 >= t.size() || !date_separator(t[e1]))
                continue;
            for (const std::size_t e2 : order[1](t, e1 + 1)) {
                if (!e2 || e2 >= t.size() || !date_separator(t[e2]))
                    continue;
                const std::size_t y = e2 + 1;
                if (y + 2 <= t.size() && digit(t[y]) && digit(t[y + 1]) && may_end(t, y + 2, c, false))
                    return true;
                const bool century = t.compare(y, 2, "19") == 0 || t.compare(y, 2, "20") == 0;
                if (century && y + 4 <= t.size() && digit(t[y + 2]) && digit(t[y + 3]) && may_end(t, y + 4, c, false))
                    return true;
            }
        }
    return false;
}

bool date_check(const std::string& t, check c)
{
    for (std::size_t s = 0; s < starts(t, c); ++s)
        if (digit(t[s]) && may_start(t, s, c, false) && date_at(t, s, c))
            return true;
    return false;
}

} // namespace

bool luhn_valid(const std::string& digits)
{
    unsigned sum = 0;
    bool twice = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it < '0' || *it > '9')
            return false;
        unsigned d = static_cast<unsigned>(*it - '0');
        if (twice) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return !digits.empty() && sum % 10 == 0;
}

#define AUTOCAT_CHECKED(name, check_of)                                                                       \
    bool name::begins_with(const std::string& t, const keywords&, types::match_result*) { return check_of(t, check_begins); } \
    bool name::ends_with(const std::string& t, const keywords&, types::match_result*) { return check_of(t, check_ends); }     \
    bool name::contains(const std::string& t, const keywords&, types::match_result*) { return check_of(t, check_contains); } \
    bool name::equals(const std::string& t, const keywords&, types::match_result*) { return check_of(t, check_equals); }

AUTOCAT_CHECKED(credit_card_number, card_check)
AUTOCAT_CHECKED(license_number, plate_check)
AUTOCAT_CHECKED(tax_number, tax_check)
AUTOCAT_CHECKED(date, date_check)

#undef AUTOCAT_CHECKED

bool zip_code::begins_with(const std::string&, const keywords&, types::match_result*) { return false; }
bool zip_code::ends_with(const std::string&, const keywords&, types::match_result*) { return false; }
bool zip_code::contains(const std::string&, const keywords&, types::match_result*) { return false; }
bool zip_code::equals(const std::string&, const keywords&, types::match_result*) { return false; }



#define AUTOCAT_ENDS_ONLY(name)                                                                              \
    bool name::begins_with(const std::string&, const keywords&, types::match_result*) { return false; }     \
    bool name::ends_with(const std::string&, const keywords&, types::match_result*) { return true; }        \
    bool name::contains(const std::string&, const keywords&, types::match_result*) { return false; }        \
    bool name::equals(const std::string&, const keywords&, types::match_result*) { return false; }

AUTOCAT_ENDS_ONLY(customer_number)
AUTOCAT_ENDS_ONLY(internet_address)
AUTOCAT_ENDS_ONLY(email)
AUTOCAT_ENDS_ONLY(cash_terminal)

#undef AUTOCAT_ENDS_ONLY

} // namespace terms
} // namespace autocategorization_manager
