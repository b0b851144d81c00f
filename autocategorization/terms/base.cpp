/*
 * Picks the texts a term reads from a booking and runs the term's check on them. evaluate fills in
 * placeholders, gathers the non-empty candidates for the field, applies the position selector and
 * then calls the virtual check for the operation, which derived kinds override. The candidates are
 * pointers kept in scratch space of the booking, so they are valid only during one evaluation. The
 * answer is 100 or 0; weight and negation are left to the rule.
 */
#include "autocategorization/terms/base.h"

#include "autocategorization/text.h"

namespace autocategorization_manager {
namespace terms {

base::base(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
           std::uint32_t weight, bool negated, keywords values, keywords placeholder_values)
    : m_field(field), m_operation(operation), m_kind(kind), m_position(position), m_weight(weight)
    , m_negated(negated), m_values(std::move(values)), m_placeholder_values(std::move(placeholder_values))
{
}

base::~base() = default;

// These defaults answer false, so a kind that does not override a check evaluates to 0 for that
// operation.
bool base::begins_with(const std::string&, const keywords&, types::match_result*) { return false; }
bool base::ends_with(const std::string&, const keywords&, types::match_result*) { return false; }
bool base::contains(const std::string&, const keywords&, types::match_result*) { return false; }
bool base::equals(const std::string&, const keywords&, types::match_result*) { return false; }
bool base::greater_than(const std::string&, const keywords&, types::match_result*) { return false; }
bool base::less_than(const std::string&, const keywords&, types::match_result*) { return false; }
bool base::between(const std::string&, const keywords&, types::match_result*) { return false; }
bool base::number_equals(const std::string&, const keywords&, types::match_result*) { return false; }

// The default knows no phrases: it ignores the start and accepts the first entry that equals a
// value. Kinds that compare several words in a row have to override it.
bool base::phrase_equals(const std::vector<std::string>& entries, std::uint32_t, const keywords& placeholders,
                         types::match_result* result)
{
    for (const auto& e : entries)
        if (equals(e, placeholders, result))
            return true;
    return false;
}

keywords base::complete_placeholders(const std::string& account, const std::string& bank_code) const
{
    // Works on copies, so the stored values keep their marks for the next booking.
    keywords done;
    done.reserve(m_placeholder_values.size());
    for (const auto& k : m_placeholder_values) {
        std::string t = k.text;
        replace_all(t, "@@KTO-EMPF@@", account);
        replace_all(t, "@@BLZ-EMPF@@", bank_code);
        done.emplace_back(std::move(t));
    }
    return done;
}

namespace {

// The entry a position selector names (n > 0 the n-th, n < 0 the n-th from the end), or -1.
std::int64_t picked_index(std::size_t size, std::int32_t position)
{
    // Signed, so that a negative position can be added. With 5 entries, 2 gives index 1, -2 gives
    // 3, and 6 or -6 gives -1. Position 0 also gives -1, so callers handle "all" beforehand.
    const auto count = static_cast<std::int64_t>(size);
    if (position > 0 && count >= position)
        return position - 1;
    if (position < 0 && count + position >= 0)
        return count + position;
    return -1;
}

} // namespace

std::vector<std::string> base::pick(const std::vector<std::string>& list, std::int32_t position)
{
    if (position == 0)
        return list;
    const std::int64_t index = picked_index(list.size(), position);
    // A position outside the list chooses nothing rather than the nearest entry.
    if (index < 0)
        return {};
    return {list[static_cast<std::size_t>(index)]};
}

void base::log_error(const std::string& text) const
{
    // Without a logger the message is dropped.
    if (m_logger)
        m_logger->error(text);
}

std::uint32_t base::evaluate(const types::booking_texts& in, types::match_result* result)
{
    // Shared by all calls, so a term without placeholders needs no list of its own.
    static const keywords no_placeholders;
    keywords completed;
    if (!m_placeholder_values.empty())
        completed = complete_placeholders(in.account, in.bank_code);
    const keywords& placeholders = m_placeholder_values.empty() ? no_placeholders : completed;

    // The non-empty candidates, pointing into the booking's texts: nothing is copied.
    std::vector<const std::string*>& kept = in.scratch_candidates;
    // The buffer belongs to the booking and keeps its capacity between terms. Another run of this
    // method on the same booking clears it, so checks must not start one while the candidates are
    // being walked.
    kept.clear();
    const auto keep = [&kept](const std::string& c) {
        if (!c.empty())
            kept.push_back(&c);
    };
    // The position counts empty entries too. If it names an empty one, nothing is kept, and no
    // neighbour takes its place.
    const auto keep_picked = [&](const std::vector<std::string>& from) {
        if (m_position == 0) {
            for (const auto& e : from)
                keep(e);
            return;
        }
        const std::int64_t i = picked_index(from.size(), m_position);
        if (i >= 0)
            keep(from[static_cast<std::size_t>(i)]);
    };
    // Declared outside the switch because kept points into them until the checks have run.
    std::vector<std::string> lines;
    std::string number;
    bool list_field = false;
    const std::vector<std::string>* list = nullptr;
    // Single texts ignore the position. A field without a case here, such as 12, keeps nothing and
    // ends with 0 below.
    switch (m_field) {
    case 0: keep(in.code_text); break;
    case 1: keep(in.amount_text); break;
    case 2: keep(in.normalized_purpose); break;
    case 3: list = &in.normalized_words; break;
    case 4: keep(in.purpose); break;
    case 5: list = &in.purpose_words; break;
    case 6:
        lines = split_at(in.purpose, '\n');
        keep_picked(lines);
        break;
    case 8:
        keep(in.normalized_purpose);
        keep(in.purpose);
        break;
    // The position is applied to each list separately: 2 keeps the second word of both. No index
    // is set, so all kept words are tried.
    case 9:
        keep_picked(in.normalized_words);
        keep_picked(in.purpose_words);
        list_field = true;
        break;
    case 10:
        number = std::to_string(in.number_a);
        keep(number);
        break;
    case 11:
        number = std::to_string(in.number_b);
        keep(number);
        break;
    case 13: keep(in.additional_text); break;
    case 14: list = &in.additional_words; break;
    default: break;
    }

    // List fields keep every entry and remember which one the position names.
    bool has_index = false;
    std::size_t index = 0;
    if (list) {
        list_field = true;
        const auto count = static_cast<std::int64_t>(list->size());
        // A list too short for the position ends with 0 before any check. For position 3 at least
        // 3 entries are needed, and the index is 2.
        if (m_position > 0) {
            if (count < m_position)
                return 0;
            has_index = true;
            index = static_cast<std::size_t>(m_position - 1);
        } else if (m_position < 0) {
            if (count + m_position < 0)
                return 0;
            has_index = true;
            // In a list of 4, position -1 gives index 3 and -4 gives 0.
            index = static_cast<std::size_t>(count + m_position);
        }
        // All words are kept although one is named, because a phrase may need the words that
        // follow it.
        for (const auto& e : *list)
            keep(e);
    }
    // With nothing to read the term returns 0, which rule::evaluate takes as holding when the term
    // is negated.
    if (kept.empty())
        return 0;
    // An index beyond the non-empty entries names none of them: every entry is tried, as for the
    // number tests.
    if (has_index && index >= kept.size())
        has_index = false;

    // Phrases are read from the kept entries as one list: the word list itself when none was empty.
    const auto entries = [&]() -> const std::vector<std::string>& {
        // Equal sizes mean that no entry was dropped, so the list can be used without copying.
        if (list && kept.size() == list->size())
            return *list;
        std::vector<std::string>& copy = in.scratch_entries;
        // Resizing and assigning let strings left from earlier terms reuse their memory.
        copy.resize(kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i)
            copy[i].assign(*kept[i]);
        return copy;
    };

    // Checks the indexed entry alone, or else the entries in order up to the first that holds. A
    // collecting check sees further entries only as long as it returns false.
    auto each = [&](auto check) {
        if (has_index)
            return check(*kept[index]);
        for (const std::string* c : kept)
            if (check(*c))
                return true;
        return false;
    };
    // Ignores the index. Despite the name, one entry that holds is enough.
    auto every = [&](auto check) {
        for (const std::string* c : kept)
            if (check(*c))
                return true;
        return false;
    };

    bool held = false;
    switch (m_operation) {
    case op_begins_with:
        held = each([&](const std::string& c) { return begins_with(c, placeholders, result); });
        break;
    case op_ends_with:
        held = each([&](const std::string& c) { return ends_with(c, placeholders, result); });
        break;
    case op_contains:
        held = each([&](const std::string& c) { return contains(c, placeholders, result); });
        break;
    case op_equals:
        if (list_field) {
            const std::vector<std::string>& words = entries();
            // With a position the phrase may start only at the named word.
            if (has_index) {
                held = phrase_equals(words, static_cast<std::uint32_t>(index), placeholders, result);
            } else if (m_collect_mode) {
                // Collecting from start 0 already searches every later start.
                held = phrase_equals(words, 0, placeholders, result);
            } else {
                // Without one each word is tried as the start, and the first phrase found ends the
                // search.
                for (std::size_t s = 0; s < words.size() && !held; ++s)
                    held = phrase_equals(words, static_cast<std::uint32_t>(s), placeholders, result);
            }
        } else {
            held = every([&](const std::string& c) { return equals(c, placeholders, result); });
        }
        break;
    // The number comparisons look at all words of a list field, even when a position is set.
    case op_less_than:
        held = every([&](const std::string& c) { return less_than(c, placeholders, result); });
        break;
    case op_greater_than:
        held = every([&](const std::string& c) { return greater_than(c, placeholders, result); });
        break;
    case op_between:
        held = every([&](const std::string& c) { return between(c, placeholders, result); });
        break;
    case op_number_equals:
        held = every([&](const std::string& c) { return number_equals(c, placeholders, result); });
        break;
    default:
        // An unknown operation counts as not matched.
        return 0;
    }
    // A full hit is 100, on the same scale as the percentage rule::evaluate reads from a term.
    return held ? 100 : 0;
}

} // namespace terms
} // namespace autocategorization_manager
