#include "autocategorization/keywordautomaton.h"

#include <algorithm>
#include <map>

namespace autocategorization_manager {

void keyword_automaton::clear()
{
    m_states.clear();
    m_edges.clear();
    m_outputs.clear();
    m_empty.clear();
    std::fill(std::begin(m_root_next), std::end(m_root_next), 0);
}

std::uint32_t keyword_automaton::child(std::uint32_t s, unsigned char b) const
{
    const state& st = m_states[s];
    const edge* first = m_edges.data() + st.edges_begin;
    const edge* last = m_edges.data() + st.edges_end;
    if (last - first <= 8) {
        for (; first != last; ++first)
            if (first->byte == b)
                return first->to;
        return 0;
    }
    const edge* e = std::lower_bound(first, last, b, [](const edge& x, unsigned char v) { return x.byte < v; });
    return e != last && e->byte == b ? e->to : 0;
}

void keyword_automaton::build(const std::vector<std::string_view>& keywords)
{
    clear();
    // The trie, built with ordered maps, then laid out flat; state 0 is the root.
    std::vector<std::map<unsigned char, std::uint32_t>> trie(1);
    std::vector<std::vector<std::uint32_t>> ends(1);
    for (std::uint32_t i = 0; i < keywords.size(); ++i) {
        const std::string_view k = keywords[i];
        if (k.empty()) {
            m_empty.push_back(i);
            continue;
        }
        std::uint32_t s = 0;
        for (const char c : k) {
            const auto b = static_cast<unsigned char>(c);
            auto it = trie[s].find(b);
            if (it == trie[s].end()) {
                trie.emplace_back();
                ends.emplace_back();
                it = trie[s].emplace(b, static_cast<std::uint32_t>(trie.size() - 1)).first;
            }
            s = it->second;
        }
        ends[s].push_back(i);
    }
    m_states.resize(trie.size());
    for (std::uint32_t s = 0; s < trie.size(); ++s) {
        m_states[s].edges_begin = static_cast<std::uint32_t>(m_edges.size());
        for (const auto& e : trie[s])
            m_edges.push_back({e.first, e.second});
        m_states[s].edges_end = static_cast<std::uint32_t>(m_edges.size());
        m_states[s].outputs_begin = static_cast<std::uint32_t>(m_outputs.size());
        m_outputs.insert(m_outputs.end(), ends[s].begin(), ends[s].end());
        m_states[s].outputs_end = static_cast<std::uint32_t>(m_outputs.size());
    }
    for (const auto& e : trie[0])
        m_root_next[e.first] = e.second;

    // Fail links breadth first: the longest proper suffix of a state's text that is a state too.
    std::vector<std::uint32_t> queue;
    for (const auto& e : trie[0])
        queue.push_back(e.second);
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const std::uint32_t s = queue[q];
        for (const auto& e : trie[s]) {
            const std::uint32_t t = e.second;
            std::uint32_t f = m_states[s].fail;
            std::uint32_t next = 0;
            for (;;) {
                next = f == 0 ? m_root_next[e.first] : child(f, e.first);
                if (next || f == 0)
                    break;
                f = m_states[f].fail;
            }
            m_states[t].fail = next == t ? 0 : next;
            const state& via = m_states[m_states[t].fail];
            m_states[t].next_output = via.outputs_end > via.outputs_begin ? m_states[t].fail : via.next_output;
            queue.push_back(t);
        }
    }
}

void keyword_automaton::find_all(std::string_view text, std::vector<std::uint32_t>& found) const
{
    found.insert(found.end(), m_empty.begin(), m_empty.end());
    if (m_states.size() <= 1)
        return;
    std::uint32_t s = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        for (;;) {
            const std::uint32_t next = s == 0 ? m_root_next[b] : child(s, b);
            if (next) {
                s = next;
                break;
            }
            if (s == 0)
                break;
            s = m_states[s].fail;
        }
        for (std::uint32_t o = s; o != 0; o = m_states[o].next_output) {
            const state& st = m_states[o];
            found.insert(found.end(), m_outputs.begin() + st.outputs_begin, m_outputs.begin() + st.outputs_end);
        }
    }
}

} // namespace autocategorization_manager
