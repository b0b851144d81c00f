// Proposals learned from a user's earlier bookings.
#include "autocategorization/categorizer.h"

#include "autocategorization/text.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <map>

namespace autocategorization_manager {

namespace {

// Not derived from std::exception, so it takes a catch (...) to stop it. In propose_from_history
// one unreadable amount, even in the history, therefore ends the proposal with -1.
struct not_a_number
{
};

double amount_of(const types::booking& b)
{
    double v = 0;
    if (!boost::conversion::try_lexical_convert(b.amount_text(), v))
        throw not_a_number();
    return v;
}

// Cuts a booking into comparable words. Both sides of a comparison must come from here, since
// upper case and filtering have to agree.
std::vector<std::string> words_of(const types::booking& b)
{
    std::vector<std::string> words;
    if (b.purpose().empty()) {
        // The marker lets bookings without a purpose match each other like an ordinary shared
        // word.
        words.push_back("@EMPTY_PURPOSE@");
    } else {
        std::string current;
        for (char c : b.purpose()) {
            if (c == ' ' || c == '\n' || c == '\r') {
                // Two separators in a row push an empty word, which the length filter below
                // removes as soon as a longer word exists.
                words.push_back(current);
                current.clear();
            } else {
                current.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
            }
        }
        if (!current.empty())
            words.push_back(current);
        // Words under three characters are dropped only if a longer one remains: "Kfz 12 Beitrag"
        // gives KFZ and BEITRAG, while "AB 12" keeps both words.
        const bool has_short = std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.size() < 3; });
        const bool has_long = std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.size() >= 3; });
        if (has_short && has_long)
            words.erase(std::remove_if(words.begin(), words.end(), [](const std::string& w) { return w.size() < 3; }),
                        words.end());
    }
    // Added after the filter as one unsplit word in its original case, so it matches only an
    // identical text.
    if (!b.additional_text().empty())
        words.push_back(b.additional_text());
    return words;
}

// Every word of the booking votes for the category of the past bookings containing it, weighted by
// their number. A word seen under two categories has no vote, and the remaining votes must be
// unanimous.
int word_consensus(const std::vector<const types::booking*>& same_sign, const types::booking& b)
{
    std::vector<std::vector<std::string>> history_words;
    history_words.reserve(same_sign.size());
    for (const auto* h : same_sign)
        history_words.push_back(words_of(*h));

    std::vector<std::pair<int, std::size_t>> votes; // category, weight
    for (const auto& w : words_of(b)) {
        int category = 0;
        std::size_t weight = 0;
        bool agreed = true;
        for (std::size_t i = 0; i < same_sign.size(); ++i) {
            const auto& hw = history_words[i];
            if (std::find(hw.begin(), hw.end(), w) == hw.end())
                continue;
            // A weight of 0 marks the first hit; category cannot serve for that, as 0 may itself
            // be a stored id.
            if (weight == 0)
                category = same_sign[i]->category_id();
            else if (same_sign[i]->category_id() != category)
                agreed = false;
            ++weight;
        }
        if (weight > 0 && agreed)
            votes.emplace_back(category, weight);
    }
    // Weak votes are removed before unanimity is tested: with weights 9, 3 and 2 the limit is 3,
    // so only the 2 goes.
    if (votes.size() > 1) {
        std::size_t highest = 0;
        for (const auto& v : votes)
            highest = std::max(highest, v.second);
        votes.erase(std::remove_if(votes.begin(), votes.end(),
                                   [&](const auto& v) { return static_cast<double>(v.second) < highest / 3.0; }),
                    votes.end());
    }
    if (votes.empty())
        return -1;
    for (const auto& v : votes)
        if (v.first != votes.front().first)
            return -1;
    return votes.front().first;
}

// Gives each category the span of its past amounts and picks the one containing the new amount. It
// returns -1 if the spans overlap, because the amount then does not tell the categories apart.
int amount_ranges(const std::vector<const types::booking*>& same_sign, double amount)
{
    struct range
    {
        double low, high;
    };
    std::map<int, range> ranges;
    for (const auto* h : same_sign) {
        const double a = amount_of(*h);
        auto it = ranges.find(h->category_id());
        if (it == ranges.end())
            ranges.emplace(h->category_id(), range{a, a});
        else {
            it->second.low = std::min(it->second.low, a);
            it->second.high = std::max(it->second.high, a);
        }
    }
    auto overlap = [](const range& x, const range& y) {
        // Bounds are inclusive, so spans that merely touch count as overlapping.
        return (x.low >= y.low && x.low <= y.high) || (x.high >= y.low && x.high <= y.high)
            || (y.low >= x.low && y.low <= x.high) || (y.high >= x.low && y.high <= x.high);
    };
    auto any_overlap = [&](const std::map<int, range>& rs) {
        for (auto a = rs.begin(); a != rs.end(); ++a)
            for (auto c = std::next(a); c != rs.end(); ++c)
                if (overlap(a->second, c->second))
                    return true;
        return false;
    };
    if (any_overlap(ranges))
        return -1;
    for (auto& entry : ranges) {
        range& r = entry.second;
        // Widens a span by half its width on both sides: 10 to 20 becomes 5 to 25. A category with
        // a single amount has width 0 and matches that amount only.
        const double d = (r.high - r.low) / 2;
        const double low = r.low - d;
        const double high = r.high + d;
        // Widening stops at zero so that a span does not cross into the other sign: 2 to 10 would
        // become -2 to 14 and is cut to 0 to 14.
        r.low = (r.low >= 0 && low < 0) ? 0 : low;
        r.high = (r.high < 0 && high > 0) ? 0 : high;
    }
    // Widened spans can meet even if the original ones did not, hence the second test. After it at
    // most one span contains the amount.
    if (any_overlap(ranges))
        return -1;
    for (const auto& entry : ranges)
        if (amount >= entry.second.low && amount <= entry.second.high)
            return entry.first;
    return -1;
}

// "0" means no agreement. Two entries must be equal; with more, the last two must be equal and
// their code must cover at least 80 percent of the list.
std::string agreed_code(const std::vector<const types::booking*>& list)
{
    if (list.size() <= 1)
        return "0";
    const std::string& x = list.back()->attribute_code();
    if (list.size() == 2)
        return list[0]->attribute_code() == x ? x : "0";
    if (list[list.size() - 2]->attribute_code() != x)
        return "0";
    const auto count = static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [&](const types::booking* b) { return b->attribute_code() == x; }));
    // Integer division rounds down: 4 of 5 gives 80 and passes, 7 of 9 gives 77 and fails.
    return count * 100 / list.size() < 80 ? "0" : x;
}

} // namespace

// Tries its stages from strong to weak evidence and returns at the first result. Stages that
// depend on knowing the other party require has_id.
int categorizer::propose_from_history(const std::vector<types::booking>& history, const types::booking& b)
{
    try {
        // Without any detail of the other party, the history is used only if it contains a booking
        // whose category differs from its proposal.
        if (b.counterparty().empty() && b.account().empty() && b.bank_code().empty()
            && std::none_of(history.begin(), history.end(), [](const types::booking& h) {
                   return h.category_id() != h.proposed_category_id();
               }))
            return -1;

        const double amount = amount_of(b);
        std::vector<const types::booking*> same_sign;
        // Income and expenses are judged separately; an amount of zero counts as income.
        for (const auto& h : history)
            if ((amount_of(h) < 0) == (amount < 0))
                same_sign.push_back(&h);
        // Fields that hold nothing but blanks do not identify the other party.
        const bool has_id = !trim_ascii(b.counterparty()).empty() || !trim_ascii(b.account()).empty()
            || !trim_ascii(b.bank_code()).empty();

        // 1: unanimous history.
        if (has_id && !same_sign.empty()) {
            const int c = same_sign.front()->category_id();
            if (std::all_of(same_sign.begin(), same_sign.end(), [&](const types::booking* h) { return h->category_id() == c; }))
                return c;
        }
        // 2: a correction the user made to the same proposal before.
        {
            std::vector<const types::booking*> same_proposal;
            for (const auto* h : same_sign)
                if (h->proposed_category_id() == b.proposed_category_id())
                    same_proposal.push_back(h);
            if (!same_proposal.empty()) {
                const int c = same_proposal.front()->category_id();
                // If proposal 5 was changed to 7 in every such booking, a new proposal of 5 gives
                // 7. One booking where 5 was kept, or changed to something else, rules this stage
                // out.
                if (c != same_proposal.front()->proposed_category_id()
                    && std::all_of(same_proposal.begin(), same_proposal.end(), [&](const types::booking* h) {
                           return h->category_id() == c && h->proposed_category_id() != c;
                       }))
                    return c;
            }
        }
        // 3 and 4.
        if (const int c = word_consensus(same_sign, b); c != -1)
            return c;
        // Amounts are consulted only after the words gave no clear answer.
        if (const int c = amount_ranges(same_sign, amount); c != -1)
            return c;
        // 5: a periodic pattern.
        if (same_sign.size() >= 6) {
            const std::size_t size = same_sign.size();
            // A period must be seen at least three times, so six bookings allow a length of 2 and
            // nine allow up to 3.
            for (std::size_t p = 2; p <= size / 3; ++p) {
                bool fits = true;
                for (std::size_t k = p; k < size && fits; ++k)
                    fits = same_sign[k]->category_id() == same_sign[k % p]->category_id();
                // The next position continues the pattern: A B A B A B has size 6 and 6 % 2 = 0,
                // giving A; with a seventh entry A, 7 % 2 = 1 gives B.
                if (fits)
                    return same_sign[size % p]->category_id();
            }
        }
        // 6: the last two agree.
        if (has_id && same_sign.size() >= 2) {
            const int c = same_sign.back()->category_id();
            // If the proposal already equals c, the fallback below arrives at the same id.
            if (same_sign[same_sign.size() - 2]->category_id() == c && b.proposed_category_id() != c)
                return c;
        }
        // 7: fallback.
        if (has_id) {
            if (b.proposed_category_id() != -1 && b.proposed_category_id() != 0)
                return b.proposed_category_id();
            if (!same_sign.empty())
                return same_sign.back()->category_id();
        }
        return -1;
    } catch (...) {
        return -1;
    }
}

std::string categorizer::propose_attribute(const std::vector<types::booking>& history, const types::booking& b)
{
    try {
        std::vector<const types::booking*> all;
        for (const auto& h : history)
            all.push_back(&h);
        // The whole history is asked first; bookings of the same category are the second choice
        // when the overall codes differ too much.
        const std::string code = agreed_code(all);
        if (code != "0")
            return code;
        std::vector<const types::booking*> same;
        for (const auto& h : history)
            if (h.category_id() == b.category_id())
                same.push_back(&h);
        return agreed_code(same);
    } catch (...) {
        return "0";
    }
}

} // namespace autocategorization_manager
