/*
 * Turns one booking into a category id by preparing its texts, narrowing the rule list and letting
 * the remaining rules compete on score. evaluate builds upper-case texts and word lists, offers
 * them to the built-in splitting and otherwise hands them to apply_rules, in some cases a second
 * time with rearranged texts. apply_rules depends on an index that matches the rule list and on
 * working storage kept in the object, so two calls on one object must not overlap. An id above
 * zero is a hit; missing rules or an exception give -1. The account and date lookups at the end do
 * not use the rules.
 */
#include "autocategorization/categorizer.h"

#include "autocategorization/text.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <algorithm>
#include <cstdlib>

namespace autocategorization_manager {

categorizer::categorizer()
    : m_rules(std::make_shared<types::rule_list>())
    , m_template_rules(std::make_shared<types::template_rule_list>())
    , logger(std::make_shared<log::logger>())
    , m_definition_version("File not loaded!")
    , m_definition_date("File not loaded!")
{
}

void categorizer::build_index()
{
    m_index.build(*m_rules, *m_template_rules, m_keyword_tables, m_combination_members);
}

categorizer::~categorizer()
{
    // The list is shared, so emptying it here also reaches whoever still holds the pointer from
    // template_rules().
    if (m_template_rules)
        m_template_rules->clear();
}

types::category_score categorizer::categorize(const types::booking& b)
{
    // Flags of 0 switch off both built-in splits, so the score alone is the full answer.
    return evaluate(b, 0).score;
}

static std::string prepare(const std::string& text)
{
    // Transliteration comes first so that the letters it produces are upper-cased too.
    return to_upper_ascii(transliterate(text));
}

types::split_result categorizer::evaluate(const types::booking& b, unsigned builtin_flags)
{
    types::split_result out;
    if (m_rules->size() == 0) {
        out.score = types::category_score(-1);
        return out;
    }

    types::booking_texts in;
    in.additional_text = prepare(b.additional_text());
    in.additional_words = split_words(in.additional_text);
    // Windows line ends become a single \n first, so that splitting at \n leaves no stray \r at
    // the end of a line.
    in.purpose = prepare(replace_all_copy(b.purpose(), "\r\n", "\n"));
    const std::vector<std::string> lines = split_at(in.purpose, '\n');

    // A word the bank broke at a line end is kept in both halves and once rejoined.
    std::string carry;
    for (const auto& line : lines) {
        const auto words = split_words(line);
        // The lines "RECH" and "NUNG 12" give RECH, RECHNUNG, NUNG, 12. Joining spans two
        // neighbouring lines at most, and split_words must return at least one element even for an
        // empty line, because front and back are read directly.
        if (!carry.empty() && !words.front().empty())
            in.purpose_words.push_back(carry + words.front());
        for (const auto& w : words)
            if (!w.empty())
                in.purpose_words.push_back(w);
        carry = words.back();
    }

    // normalize_purpose also receives the raw booking, so its result is prepared again to put it
    // in the same form as the other texts.
    in.normalized_purpose = prepare(normalize_purpose(b, in.purpose, lines, in.purpose_words));
    in.normalized_words = split_words(in.normalized_purpose);
    in.amount_text = b.amount_text();
    in.code_text = b.code_text();
    in.bank_code = b.bank_code();
    in.account = b.account();
    in.number_a = static_cast<std::uint32_t>(b.number_a());
    in.number_b = static_cast<std::uint32_t>(b.number_b());
    const auto mode = static_cast<std::uint32_t>(b.category_mode());

    // Category 0 selects the insurer split, which is tried before the rules. Fewer than two parts
    // means no split, and the rules decide.
    if (builtin_flags > 0) {
        auto parts = apply_builtin_rules(builtin_flags, 0, mode, in, lines);
        if (parts.size() > 1) {
            out.score = types::category_score(1, 100);
            out.parts = std::move(parts);
            return out;
        }
    }

    types::category_score result = apply_rules(mode, in);

    // Runs when nothing matched and exactly one of the two purposes is empty, so that rules
    // reading the empty one get a text to work on.
    if (result.id <= 0 && (in.purpose.empty() != in.normalized_purpose.empty())) {
        // Second pass: the purpose once with blanks at the line breaks and once glued.
        std::string t = replace_all_copy(in.purpose, "\n", " ");
        // "AB\nCD" first becomes "AB CD", then "AB CD AB\nCD", and ends as "AB CD ABCD". A purpose
        // without a line break stays as it is.
        if (t != in.purpose) {
            t = t + " " + in.purpose;
            replace_all(t, "\n", "");
        }
        // A copy, because the built-in step further down still needs the texts of the first pass.
        types::booking_texts second = in;
        second.normalized_purpose = trim_ascii(t);
        second.normalized_words = split_words(second.normalized_purpose);
        if (!in.normalized_purpose.empty()) {
            second.purpose = in.normalized_purpose;
            second.purpose_words = in.normalized_words;
        }
        result = apply_rules(mode, second);
    }

    // The second built-in call passes the category the rules found, since the cash split applies
    // to one particular category.
    if (builtin_flags > 0 && result.id > 0) {
        auto parts = apply_builtin_rules(builtin_flags, result.id, mode, in, lines);
        if (parts.size() > 1) {
            out.score = types::category_score(1, 100);
            out.parts = std::move(parts);
            return out;
        }
    }

    if (result.id > 0 && logger->is_enabled(log::debug))
        logger->debug("RULE_LOGGING: 0;" + result.text + "\n\n");
    out.score = result;
    return out;
}

std::string categorizer::trace(std::size_t index, const types::rule& r, std::int32_t id) const
{
    // Rule index 4 with id 700 and two terms of kinds 2 and 5 gives "4;700;0;2;1;5;". The index
    // counts from 0, and an empty term slot is written as kind 0.
    std::string t = std::to_string(index) + ";" + std::to_string(id) + ";";
    for (std::size_t i = 0; i < r.terms().size(); ++i)
        t += std::to_string(i) + ";" + std::to_string(r.terms()[i] ? r.terms()[i]->kind() : 0) + ";";
    return t;
}

types::category_score categorizer::apply_rules(std::uint32_t mode, const types::booking_texts& in)
{
    try {
        auto& rules = m_rules->rules();
        // Only the number of rules is compared, so a change that keeps the count needs its own
        // build_index call.
        if (m_index.size() != rules.size())
            build_index();
        m_template_rules->depth = 0;
        // Template lists remember their verdict and score, which belong to the previous texts and
        // must be wiped before a rule is evaluated on new ones.
        for (types::rule_list* list : m_index.template_lists()) {
            list->set_state(types::rule_list::not_evaluated);
            list->set_best_score(0);
        }

        // open[i]: rule i may still match. Rules whose first term cannot hold are never looked at.
        std::vector<std::uint8_t>& open = m_open;
        m_index.mark(in, open);

        for (std::size_t k = 0; k < m_keyword_tables.size(); ++k) {
            types::match_result found;
            // If table k governs rules 3, 5 and 8 and its keywords name only 5, rules 3 and 8 are
            // closed and 5 keeps the state the index gave it. The merge walks both lists once,
            // which is why their order matters.
            m_keyword_tables[k].evaluate(0, in, &found);
            // Both lists ascending: every governed rule that no keyword named is closed.
            auto named = found.rule_numbers.begin();
            for (const std::uint32_t n : m_index.governed(k)) {
                // Rule numbers count from 1 while open counts from 0, so 0 or a number past the
                // end would index outside the array.
                if (n == 0 || n > rules.size())
                    continue;
                while (named != found.rule_numbers.end() && *named < n)
                    ++named;
                if (named == found.rule_numbers.end() || *named != n)
                    open[n - 1] = 0;
            }
        }

        // This list is fixed here, while open can still change; the scoring loop therefore checks
        // open again for rules suppressed in the meantime.
        std::vector<std::uint32_t>& reachable = m_reachable;
        reachable.clear();
        for (std::size_t i = 0; i < open.size(); ++i)
            if (open[i])
                reachable.push_back(static_cast<std::uint32_t>(i));

        types::category_score best(0);
        // Final rules go first, wherever they stand in the list: the first one that matches ends
        // the search without comparing scores.
        for (const std::uint32_t i : reachable) {
            if (!m_index.at(i).final_rule)
                continue;
            const auto& r = rules[i];
            best = r.evaluate(mode, in);
            if (best.id > 0) {
                best.text = trace(i, r, best.id);
                if (logger->is_enabled(log::debug))
                    logger->debug("RULE_LOGGING: 1;" + best.text);
                return best;
            }
        }

        std::vector<types::category_score> candidates;
        std::vector<std::uint32_t>& excluded = m_excluded;
        excluded.clear();
        std::uint32_t top = 0;
        for (const std::uint32_t i : reachable) {
            const rule_index::facts& f = m_index.at(i);
            if (f.final_rule || !open[i])
                continue;
            // A rule that cannot exceed the best score so far is skipped: with top at 80, a
            // maximum of 80 is not evaluated. Combination members are still evaluated, because a
            // combination rule may need them as a candidate.
            if (f.max_score <= top && !f.combination_member)
                continue;
            // Group 0 means no group. Once a member has scored above 80, the later members of its
            // group are skipped; a score of exactly 80 does not lock it.
            if (f.exclusion_group != 0 && std::find(excluded.begin(), excluded.end(), f.exclusion_group) != excluded.end())
                continue;
            const auto& r = rules[i];
            best = r.evaluate(mode, in);
            if (best.id <= 0)
                continue;
            // Suppression acts forwards only: a rule that was evaluated earlier in this loop stays
            // a candidate even if it is named here.
            for (const std::uint32_t n : r.suppressed_rules())
                if (n >= 1 && n <= rules.size())
                    open[n - 1] = 0;
            best.text = trace(i, r, best.id);
            if (logger->is_enabled(log::debug))
                logger->debug("RULE_LOGGING: 1;" + best.text);
            // A score above 100 wins at once, whatever candidates were collected before.
            if (best.score > 100)
                return best;
            top = std::max(top, best.score);
            candidates.push_back(best);
            if (f.exclusion_group != 0 && best.score > 80)
                excluded.push_back(f.exclusion_group);
        }

        // Here best is the last non-matching result, or the initial 0 if no rule was evaluated.
        if (candidates.empty())
            return best;
        if (candidates.size() == 1)
            return candidates.front();

        std::vector<types::category_score> combined;
        for (std::size_t k = 0; k < m_combination_rules.size(); ++k) {
            types::category_score out = m_combination_rules[k].check(candidates);
            if (out.id > 0) {
                out.text = std::to_string(k) + ";" + std::to_string(out.id) + ";";
                if (logger->is_enabled(log::debug))
                    logger->debug("RULE_LOGGING: 2;" + out.text);
                combined.push_back(out);
            }
        }
        // Consumed candidates drop out and the others compete with the combination results. Those
        // stand in front, which decides a complete tie in their favour.
        for (const auto& c : candidates)
            if (!c.consumed)
                combined.push_back(c);

        if (combined.empty())
            return types::category_score(0);
        if (combined.size() == 1)
            return combined.front();

        // Keeps the entries that share the highest score: scores 70, 90, 90 leave the last two,
        // and their level then decides.
        std::vector<types::category_score> kept{combined.front()};
        for (std::size_t i = 1; i < combined.size(); ++i) {
            if (combined[i].score > kept.front().score)
                kept = {combined[i]};
            else if (combined[i].score == kept.front().score)
                kept.push_back(combined[i]);
        }
        if (kept.size() == 1)
            return kept.front();
        std::size_t winner = 0;
        // The strict comparison leaves the earliest entry as winner when levels are equal too.
        for (std::size_t i = 1; i < kept.size(); ++i)
            if (kept[i].level() > kept[winner].level())
                winner = i;
        return kept[winner];
    } catch (...) {
        logger->error("Error while calculating category id for booking\n");
        return types::category_score(-1);
    }
}

void categorizer::set_account_records(const std::vector<types::account_record>& records)
{
    if (&records != &m_account_records)
        m_account_records = records;
}

types::account_record categorizer::find_account_record(const types::booking& b) const
{
    // Without this check an empty account would equal an empty alternate_account and pick an
    // unrelated record.
    if (b.account().empty())
        return types::account_record("0");
    for (const auto& r : m_account_records) {
        // The account number counts only together with its bank code, whereas the alternate
        // account is enough by itself. The first matching record wins.
        if ((r.account_number == b.account() && r.bank_code == b.bank_code()) || r.alternate_account == b.account())
            return r;
    }
    return types::account_record("0");
}

// Calendar day number of a date, or -1 for a date that does not exist.
static long day_number(const types::date& d)
{
    // Boost throws for a date such as 31 February or a year outside its supported range, and that
    // becomes -1.
    try {
        const boost::gregorian::date g(static_cast<unsigned short>(d.year), static_cast<unsigned short>(d.month),
                                       static_cast<unsigned short>(d.day));
        return static_cast<long>(g.day_number());
    } catch (const std::exception&) {
        return -1;
    }
}

std::string categorizer::nearest_date_text(const std::vector<types::booking>& history, const types::booking& b)
{
    // Whole calendar days, so a change of daylight-saving time between the dates cannot shift the count.
    const long own = day_number(b.date_2());
    if (own < 0)
        return std::string();
    long best_diff = -1;
    std::string best;
    for (const auto& h : history) {
        const long other = day_number(h.date_2());
        if (other < 0)
            continue;
        const long diff = std::labs(other - own);
        // A gap of 999 days is still accepted, 1000 is not.
        if (diff >= 1000)
            continue;
        // A negative best_diff means nothing found yet. With gaps of 10, 3 and 3 days the first of
        // the two 3-day entries is kept.
        if (best_diff < 0 || diff < best_diff) {
            best_diff = diff;
            best = h.date_text();
        }
    }
    return best;
}

} // namespace autocategorization_manager
