#pragma once
// Finds which of many keywords occur in a text in one pass over the text (an Aho-Corasick
// automaton), instead of one search per keyword.
#include <cstdint>
#include <string_view>
#include <vector>

namespace autocategorization_manager {

class keyword_automaton
{
public:
    // Keyword i of the list is reported as i; the texts need not outlive the call.
    void build(const std::vector<std::string_view>& keywords);
    void clear();

    // Appends the number of every keyword that occurs in the text (a keyword that occurs several
    // times may be appended several times).
    void find_all(std::string_view text, std::vector<std::uint32_t>& found) const;

private:
    struct edge
    {
        unsigned char byte;
        std::uint32_t to;
    };
    struct state
    {
        std::uint32_t edges_begin = 0, edges_end = 0; // sorted by byte
        std::uint32_t fail = 0;
        std::uint32_t outputs_begin = 0, outputs_end = 0;
        std::uint32_t next_output = 0; // nearest state on the fail chain with outputs, 0 for none
    };

    std::uint32_t child(std::uint32_t s, unsigned char b) const;

    std::vector<state> m_states;
    std::vector<edge> m_edges;
    std::vector<std::uint32_t> m_outputs;
    std::vector<std::uint32_t> m_empty; // empty keywords occur in every text
    std::uint32_t m_root_next[256] = {};
};

} // namespace autocategorization_manager
