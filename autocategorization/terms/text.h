#pragma once
#include "autocategorization/terms/base.h"
#include "autocategorization/keywordautomaton.h"
#include "autocategorization/textfilter.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace autocategorization_manager {
namespace terms {

// Words and phrases: begins with, ends with, contains, equals, phrase in a word list.
class text : public base
{
public:
    text(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
         std::uint32_t weight, bool negated, keywords values, keywords placeholder_values);

    bool begins_with(const std::string& t, const keywords& placeholders, types::match_result* result) override;
    bool ends_with(const std::string& t, const keywords& placeholders, types::match_result* result) override;
    bool contains(const std::string& t, const keywords& placeholders, types::match_result* result) override;
    bool equals(const std::string& t, const keywords& placeholders, types::match_result* result) override;
    bool phrase_equals(const std::vector<std::string>& entries, std::uint32_t start,
                       const keywords& placeholders, types::match_result* result) override;
    void set_collect_mode(bool on) override;

private:
    template <typename Match>
    bool first_match(const std::string& t, const keywords& placeholders, types::match_result* result, Match match);
    template <typename Match>
    bool scan(const std::string& t, const keywords& placeholders, types::match_result* result, Match match);
    void collect_equal(std::string_view t, types::match_result* result) const;
    void collect_phrases(const std::vector<std::string>& entries, std::size_t from, types::match_result* result);

    std::size_t m_max_words = 0; // most words of any value, for the phrase search
    // Collecting terms look their values up by text; the views point into m_values.
    std::unordered_map<std::string_view, std::vector<std::size_t>> m_index;
    std::vector<std::size_t> m_lengths; // distinct value lengths, ascending
    // Most texts a collecting term is asked about name none of its values: these say so cheaply.
    text_filter m_texts;       // the values' texts
    text_filter m_first_words; // the first word of every value, where a phrase must start
    std::string m_phrase;      // reused while phrases are put together
    keyword_automaton m_occurring;     // a collecting "contains" term: which values occur in a text
    std::vector<std::uint32_t> m_found; // reused for the automaton's answer
};

} // namespace terms
} // namespace autocategorization_manager
