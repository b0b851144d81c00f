// Built-in splitting of insurer collections and of cash withdrawals with a fee.
#include "autocategorization/categorizer.h"

#include "autocategorization/guardedregex.h"
#include "autocategorization/terms/number.h"
#include "autocategorization/text.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace autocategorization_manager {

namespace {

// One way of reading a collection text. The pattern must match the whole text, and its group 1 is
// the span removed before the next round.
struct attempt
{
    bool compact; // compact purpose, else joined purpose
    const char* pattern;
    // {k} stands for the text of group k; a group that took no part in the match becomes empty.
    const char* templ;
    int euro_group;
    int cent_group;
};

// A payee is recognised by name or by account. With an empty account list the name alone decides.
struct insurer
{
    const char* name;
    std::vector<const char*> ibans;
    // Tried in order until one yields parts, so the preferred reading comes first.
    std::vector<attempt> attempts;
};

// The first entry that fits a booking is used, so order matters when a text contains two names.
// Names must be in upper case, because the texts they are searched in have been upper-cased.
const std::vector<insurer>& insurers()
{
    // Group numbers follow the opening brackets. In the first entry "12/3456/789012 3 KFZ 45,10"
    // is group 1, "45" is group 3 and "10" is group 4, which gives a part of -45.10. Adding a
    // bracket to a pattern shifts the group numbers and placeholders beside it.
    static const std::vector<insurer> table = {
        {"ALLIANZ",
         {"DE67600600000856900000", "DE96701600000000143500", "DE16600600001841500000", "DE90701600000000105778",
          "DE12701600000000146370"},
         {{false, R"(.*?((\d\d/\d{4}/\d{6}\s?\d\s*\w.*?[^\d])(\d+),(\d\d)\s?).*)", "{1}", 3, 4}}},
        {"DEBEKA",
         {"DE82570501200000071555"},
         {{true, R"(.*?\d{6,}\.\d(([A-Z].*?)(\d{7,}\.\d)?((\d+(\.\d{3})?),(\d\d))).*)", "{2} {3} {4}", 5, 7},
          {false, R"(.*?\d{6}\.\d.*?\s*(([A-Z].*?(\d{7,}\.\d\s?)?)(\d+(\.\d{3})?),(\d\d)).*)", "{1}", 4, 6}}},
        {"STUTTGARTER VERSICHERUNG",
         {"DE17600501010001367450"},
         {{true, R"(.*?((\d\d\.\d{7,})(\w.*?)((\d+),(\d\d))).*)", "{2} {3} {4}", 5, 6},
          {false, R"(.*?((\d\d\.\d{8}\s?\w.*?[^\d])(\d+),(\d\d)\s?).*)", "{1}", 3, 4}}},
        {"AACHENMUENCHENER",
         {"DE26370400440500900608", "DE08660400180227483501"},
         {{true, R"(.*?((\d\.\d{7}\.\d\d)(\d\d/\d{4})((\d+),(\d\d))).*)", "{2} {3} {4}", 5, 6},
          {false, R"(.*?((\d\.\d{7}\.\d\d\s*\d\d/\d{4}\s*)(\d+),(\d\d)\s?).*)", "{1}", 3, 4},
          {false, R"(.*?((\d{9,})\s+(\d+),(\d\d)([^\d]*(\d{0,5})?[^\d])+).*)", "{1}", 3, 4}}},
        {"CONTINENTALE",
         {},
         {{true, R"(.*?((\d{7,})(.*?)((\d+),(\d\d))).*)", "{2} {3} {4}", 5, 6},
          {false, R"(.*?((\d{7,}.*?)(\d+),(\d\d)).*)", "{1}", 3, 4}}},
        {"WUERTT.VERSICHER",
         {"DE50700202700062312041"},
         {{true, R"(.*?((\d\d[-\.]\d{7,}[-\.]\d\d)(.*?)((\d+)(,(\d\d))?)E).*)", "{2} {3} {4}", 5, 7},
          {false, R"(.*?((\d\d[-\.]\d{7,}[-\.]\d\d.*?)(\d+)(,(\d\d))?E).*)", "{1}", 3, 5}}},
    };
    return table;
}

// Compiled once per pattern text; the built-in patterns are fixed.
const guarded_regex& compiled(const std::string& pattern)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<guarded_regex>> cache;
    // The lock covers lookup and compilation. The returned reference stays valid after it is
    // released, because entries are never removed and the map holds pointers to the regex objects.
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = cache[pattern];
    if (!slot)
        slot = std::make_unique<guarded_regex>(pattern);
    return *slot;
}

std::string remove_chars(std::string text, const char* chars)
{
    std::string out;
    for (char c : text)
        if (!std::strchr(chars, c))
            out.push_back(c);
    return out;
}

double to_amount(const std::string& text)
{
    // Throws unless the entire text is one number: "12.50" converts, while "12,50", "12.50 " and
    // an empty text do not. The callers in this namespace turn that into "no split".
    return boost::lexical_cast<double>(text);
}

std::string format_g17(double value)
{
    char buffer[64];
    // Seventeen significant digits let the text convert back to the same double. Whole values stay
    // short, as in "-100", but others can show binary rounding digits.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

} // namespace

std::vector<types::booking_part> categorizer::split_by_regex(const std::string& text, const std::string& pattern,
                                                             const std::string& templ, int euro_group, int cent_group,
                                                             double booking_amount)
{
    std::vector<types::booking_part> parts;
    try {
        const guarded_regex& re = compiled(pattern);
        double sum = 0;
        std::string work = text;
        guarded_regex::match m;
        // Each round matches what is left of the text, records a part and cuts it out, so the text
        // gets shorter until the pattern no longer fits.
        while (re.full_match(work, m)) {
            // Thousands marks are removed before conversion: "1.234" with cents "50" becomes
            // 1234.50.
            std::string euros = remove_chars(m.str(static_cast<std::size_t>(euro_group)), ". ,");
            if (euros.empty())
                euros = "0";
            // Some patterns make the cents optional; an amount without them counts as full euros.
            std::string cents = remove_chars(m.str(static_cast<std::size_t>(cent_group)), " ");
            if (cents.empty())
                cents = "0";
            sum += to_amount(euros + "." + cents);
            std::string part_text = templ;
            for (std::size_t k = 0; k < m.size(); ++k)
                replace_all(part_text, "{" + std::to_string(k) + "}", m.matched(k) ? m.str(k) : std::string());
            // The sign is fixed to minus because the parts belong to a collection. Category 0
            // marks the part as still to be categorised.
            parts.push_back({trim_ascii(part_text), "-" + euros + "." + cents, 0});
            if (m.size() < 2 || !m.matched(1) || m.length(1) == 0)
                break; // nothing left to cut out: the next match would be the same
            const auto pos = static_cast<std::size_t>(m.position(1));
            const auto len = static_cast<std::size_t>(m.length(1));
            // Erasing by position removes this one occurrence, even if the same text appears again
            // elsewhere.
            work.erase(pos, len);
        }
        // The parts are positive in sum while the booking is negative, so a correct split cancels
        // out: 45.10 + 10.10 against -55.20. The tolerance absorbs binary rounding, and a booking
        // amount of zero turns the check off.
        if (std::fabs(booking_amount) > 0.001 && std::fabs(sum + booking_amount) > 0.001)
            parts.clear();
        // A single part would only repeat the booking, so it does not count as a split.
        if (parts.size() < 2)
            parts.clear();
    } catch (const std::exception&) {
        logger->error("Error in \"split_by_regex\"\n");
        parts.clear();
    }
    return parts;
}

std::vector<types::booking_part> categorizer::apply_builtin_rules(unsigned builtin_flags, int category_id,
                                                                  std::uint32_t mode, const types::booking_texts& in,
                                                                  const std::vector<std::string>& lines)
{
    std::vector<types::booking_part> parts;
    try {
        // Two forms of the purpose are needed: joined keeps the blanks, compact loses them, so
        // that numbers and amounts the bank broke up with blanks are whole again.
        const std::string joined = replace_all_copy(in.purpose, "\n", "");
        const std::string compact = replace_all_copy(joined, " ", "");

        // evaluate calls this twice: with category 0 for the insurer split, and with the category
        // found by the rules for the cash split.
        if (category_id <= 0) {
            if ((builtin_flags & 1) && !lines.empty()) {
                const insurer* found = nullptr;
                for (const auto& ins : insurers()) {
                    // The name is also searched in the joined purpose, which finds it even when a
                    // line break cuts through it.
                    bool named = contains(in.normalized_purpose, ins.name) || contains(joined, ins.name);
                    for (const char* iban : ins.ibans)
                        named = named || in.account == iban;
                    if (named) {
                        found = &ins;
                        break;
                    }
                }
                if (found) {
                    for (const auto& a : found->attempts) {
                        if (!parts.empty())
                            break;
                        // An amount that is not a number throws here and ends the whole split with
                        // an empty result.
                        const double amount = to_amount(in.amount_text);
                        parts = split_by_regex(a.compact ? compact : joined, a.pattern, a.templ, a.euro_group,
                                               a.cent_group, amount);
                    }
                }
            }
        } else if ((builtin_flags & 2) && category_id == 2080256) {
            const std::string third = lines.size() > 2 ? lines[2] : std::string();
            guarded_regex::match fee;
            // Set once one of the three known layouts fits; fee then holds the euros and cents of
            // the charge in groups 1 and 2.
            bool decided = false;
            // The line count is tested before lines[2] is read, and the && order keeps it that
            // way.
            if (in.normalized_purpose == "AUSZAHLUNG MIT KUNDENENTGELT" && lines.size() == 4
                && compiled(R"(^ENTGELT\s+(\d+),(\d\d)EUR$)").full_match(lines[2], fee)) {
                decided = true;
            } else if (in.normalized_purpose == "AUSZAHLUNG" && lines.size() >= 5
                       && compiled(R"(^ORIGINAL\s+\d+,\d\d\w+$)").full_match(lines[2])
                       && compiled(R"(^1EUR=\d+,\d+\w+$)").full_match(lines[3])
                       && compiled(R"(^ENTGELT\s+(\d+),(\d\d)EUR$)").full_match(lines[4], fee)) {
                decided = true;
            } else if (in.additional_text == "AUSZAHL. MIT KUNDENENTGELT"
                       && compiled(R"(^\d+-\d+-\d+T\d+.*\s+FREMDENTGELT\s+(\d+)\s?,(\d\d)\sEUR\b.*$)")
                              .full_match(joined, fee)) {
                decided = true;
            }
            // The amount is converted only for a recognised layout, and only a negative amount is
            // split, so a credit stays whole.
            const double amount = decided ? to_amount(in.amount_text) : 0;
            if (decided && amount < 0) {
                const double charge = to_amount(fee.str(1) + "." + fee.str(2));
                // The fee is taken out of the withdrawal: -102.50 with a fee of 2.50 gives "-100"
                // and "-2.50", which add up to the booking again.
                parts.push_back({"Abhebung", format_g17(amount + charge), 2080256});
                parts.push_back({"Geb\xC3\xBChren", (boost::format("%.2f") % -charge).str(),
                                 in.number_a == 103 ? 2061024u : 2060768u});
            }
        }

        if (parts.size() > 1) {
            for (auto& part : parts) {
                // The cash parts bring their category along; insurer parts arrive with 0 and go
                // through the rules one by one.
                if (part.category != 0)
                    continue;
                // Purpose, words and amount are replaced by those of the part. The remaining
                // fields, the normalised purpose among them, still describe the whole booking.
                types::booking_texts texts = in;
                texts.purpose = part.text;
                texts.purpose_words = split_words(part.text);
                texts.amount_text = part.amount_text;
                const types::category_score s = apply_rules(mode, texts);
                // Ids up to 1 are not taken over, so the part then keeps category 0.
                if (s.id > 1)
                    part.category = static_cast<std::uint32_t>(s.id);
            }
        }
        return parts;
    } catch (const std::exception&) {
        logger->error("Error while splitting with category\n");
        // An empty result lets evaluate carry on with the booking as a whole.
        return {};
    }
}

} // namespace autocategorization_manager
