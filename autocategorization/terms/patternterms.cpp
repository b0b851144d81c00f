#include "autocategorization/terms/patternterms.h"

#include "autocategorization/guardedregex.h"

namespace autocategorization_manager {
namespace terms {

namespace {

enum check { check_begins = 0, check_ends = 1, check_contains = 2, check_equals = 3 };

struct anchored
{
    guarded_regex begins, ends, contains, equals;
    const guarded_regex& get(check c) const
    {
        switch (c) {
        case check_begins: return begins;
        case check_ends: return ends;
        case check_contains: return contains;
        default: return equals;
        }
    }
};

// The four checks of a pattern: at the start, at the end, anywhere between word bounds, whole text.
anchored anchor(const std::string& p, const std::string& after_start, const std::string& before_end)
{
    return anchored{guarded_regex("^" + p + after_start), guarded_regex(before_end + p + "$"),
                    guarded_regex(R"(\b)" + p + R"(\b)"), guarded_regex("^" + p + "$")};
}

const anchored& card_patterns()
{
    static const anchored p{guarded_regex(R"(^(?:\d[ -]*?){13,16}\b)"), guarded_regex(R"(\b(?:\d[ -]*?){13,16}$)"),
                            guarded_regex(R"(\b(?:\d[ -]*?){13,16}\b)"), guarded_regex(R"(^(?:\d[ -]*?){13,16}$)")};
    return p;
}

const guarded_regex& card_separators()
{
    static const guarded_regex p(R"([ -]+)");
    return p;
}

const guarded_regex& card_issuers()
{
    static const guarded_regex p(
        R"(^(?:4[0-9]{12}(?:[0-9]{3})?|5[1-5][0-9]{14}|6(?:011|5[0-9][0-9])[0-9]{12}|3[47][0-9]{13}|3(?:0[0-5]|[68][0-9])[0-9]{11}|(?:2131|1800|35\d{3})\d{11})$)");
    return p;
}

const std::string plate =
    R"((A(A|B|BG|BI|C|E|H|IB|IC|K|LF|LZ|M|N|NA|NG|NK|OE|P|PD|RN|RT|S|SL|SZ|T|U|UR|W|Z|ZE)?|B(A|AD|AR|B|BG|BL|C|CH|D|E|ED|ER|F|GL|H|I|ID|IN|IR|IT|IW|K|KS|L|LB|LK|M|N|NA|O|OE|OH|OR|OT|P|RA|RB|RG|RK|RL|RV|S|T|TF|UED|UL|UER|UES|UEZ|W|WL|YL|Z)?|C(A|AS|B|E|HA|LP|LZ|O|OC|OE|R|UX|W)?|D(A|AH|AN|AU|BR|D|E|EG|EL|GF|H|I|IL|IN|IZ|KB|L|LG|M|N|O|ON|U|UD|UEW|W|Z)?|E(A|B|BE|BN|BS|CK|D|E|F|G|I|IC|IL|IN|IS|L|M|MD|MS|N|R|RB|RH|RK|RZ|S|SB|SW|U|W)?|F(B|D|DB|DS|EU|F|FB|G|I|KB|L|LOE|N|O|OR|R|RG|RI|RW|S|T|TL|UE|UES)?|G(A|AN|AP|C|D|DB|E|EL|EO|ER|F|G|HA|HC|I|K|L|LA|M|MN|N|NT|OE|OA|OH|P|R|RA|RH|RI|RM|RZ|S|T|TH|UE|UB|UN|VM|W|Z)?|H(A|AB|AL|AM|AS|B|BN|BS|C|CH|D|DH|DL|E|EB|EF|EI|EL|ER|ET|F|G|GN|GW|H|HM|I|IG|IP|K|L|M|MUE|N|O|OG|OH|OL|OM|OR|OES|OT|P|R|RO|S|SK|ST|U|V|VL|WI|X|Y|Z)?|I(GB|K|L|LL|N|Z)|J(E|L|UEL)?|K(A|B|C|E|EH|EL|EM|F|G|H|I|IB|L|LE|LZ|M|N|O|OEN|OET|OEZ|R|RU|S|T|U|UEN|US|Y|YF)?|L(A|AU|B|BS|BZ|D|DK|DS|EO|ER|EV|G|H|I|IB|IF|IP|L|M|OE|OEB|OS|P|R|RO|SA|SN|SZ|U|UEN|UP|WL)?|M(A|AB|AI|AK|AL|B|C|D|E|EI|EK|ER|ET|G|GH|GN|H|HL|I|IL|K|KK|L|M|N|O|OD|OL|ON|OS|Q|R|S|SE|SH|SP|ST|TK|TL|UE|UEB|UER|VL|W|Y|YK|Z|ZG)?|N(AB|AI|B|D|DH|E|EA|EB|EC|EN|ES|EW|F|H|I|K|L|M|MB|MS|OE|OH|OL|OM|OR|P|R|RW|T|U|VP|W|WM|Y|Z)?|O(A|AL|B|BG|C|CH|D|E|F|G|H|HA|HV|HZ|K|L|PR|S|SL|VI|VL|Z)|P(A|AF|AN|AR|B|CH|E|EG|F|I|IR|L|LOE|M|N|R|RUE|S|W|Z)?|Q(FT|LB)|R(A|C|D|DG|E|EG|EH|G|H|I|ID|IE|L|M|O|OD|OF|OK|OL|OS|OT|OW|P|PL|S|SL|T|U|UED|UEG|V|W|Z)?|S(AB|AD|AL|AN|AW|B|BG|BK|C|CZ|DH|DL|DT|E|EB|EE|EF|EL|FB|FT|G|GH|H|HA|HG|HK|HL|I|IG|IM|K|L|LE|LF|LK|LN|LS|LUE|LZ|M|N|O|OB|OG|OK|OEM|ON|P|PB|PN|R|RB|RO|T|TA|TB|TD|TE|TL|U|UL|UEW|W|WA|Z|ZB)?|T(BB|DO|E|ET|F|G|HL|HW|IR|O|OEL|OL|P|R|S|UE|UT)|U(E|EM|FF|H|L|M|N|SI)|V(AI|B|EC|ER|G|IB|IE|K|OH|R|S)?|W(A|AF|AK|AN|AT|B|BS|DA|E|EL|EN|ER|ES|F|HV|I|IL|IS|IT|IZ|K|L|LG|M|MS|N|ND|O|OB|OH|OL|OR|OS|R|RN|S|SF|ST|SW|T|TM|UE|UG|UEM|UN|UR|W|Z|ZL)?|Z(E|EL|I|P|R|W|Z)?)[\-\|/][A-Z]{1,2}[ \-\|/]?\d{1,4})";

const anchored& plate_patterns()
{
    static const anchored p = anchor(plate, R"(\b)", R"(\b)");
    return p;
}

const std::string tax_forms =
    R"(((10|11|22|23|30|31|32|40|41|91|92|5[1-6])\d[/]\d{3}[/]\d{5})|(27[/]\d{3}[/]\d{4}[/]\d)|(28\d{3}[/]\d{5})|(((026)|(2[14])) \d{3} \d{5})?)";

const anchored& tax_patterns()
{
    static const anchored p = anchor(tax_forms, "", "");
    return p;
}

const std::string date_forms =
    R"((((0?[1-9]|1[012])[- /.](0?[1-9]|[12][0-9]|3[01])[- /.](19|20)?\d\d)|((0?[1-9]|[12][0-9]|3[01])[- /.](0?[1-9]|1[012])[- /.](19|20)?\d\d)))";

const anchored& date_patterns()
{
    static const anchored p = anchor(date_forms, "", "");
    return p;
}

bool card_check(const std::string& t, check c)
{
    std::smatch m;
    if (!card_patterns().get(c).search(t, m))
        return false;
    const std::string digits = card_separators().replace(m.str(0), "");
    if (!card_issuers().full_match(digits))
        return false;
    return luhn_valid(digits);
}

// Pattern checks on texts too long to be booking texts simply do not hold.
template <typename F>
bool guarded(F f)
{
    try {
        return f();
    } catch (const regex_text_too_long&) {
        return false;
    }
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

bool credit_card_number::begins_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return card_check(t, check_begins); }); }
bool credit_card_number::ends_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return card_check(t, check_ends); }); }
bool credit_card_number::contains(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return card_check(t, check_contains); }); }
bool credit_card_number::equals(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return card_check(t, check_equals); }); }

bool license_number::begins_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return plate_patterns().begins.search(t); }); }
bool license_number::ends_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return plate_patterns().ends.search(t); }); }
bool license_number::contains(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return plate_patterns().contains.search(t); }); }
bool license_number::equals(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return plate_patterns().equals.search(t); }); }

bool zip_code::begins_with(const std::string&, const keywords&, types::match_result*) { return false; }
bool zip_code::ends_with(const std::string&, const keywords&, types::match_result*) { return false; }
bool zip_code::contains(const std::string&, const keywords&, types::match_result*) { return false; }
bool zip_code::equals(const std::string&, const keywords&, types::match_result*) { return false; }

bool tax_number::begins_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return tax_patterns().begins.full_match(t); }); }
bool tax_number::ends_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return tax_patterns().ends.full_match(t); }); }
bool tax_number::contains(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return tax_patterns().contains.full_match(t); }); }
bool tax_number::equals(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return tax_patterns().equals.full_match(t); }); }

bool date::begins_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return date_patterns().begins.search(t); }); }
bool date::ends_with(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return date_patterns().ends.search(t); }); }
bool date::contains(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return date_patterns().contains.search(t); }); }
bool date::equals(const std::string& t, const keywords&, types::match_result*) { return guarded([&] { return date_patterns().equals.search(t); }); }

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
