#pragma once
// A small bit filter over texts: answers "surely not one of them" for most texts without a
// lookup in a large hash table. False answers "maybe" are allowed, never false "no".
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace autocategorization_manager {

class text_filter
{
public:
    void add(std::string_view text)
    {
        if (m_bits.empty())
            m_bits.assign(words, 0);
        const std::size_t h = std::hash<std::string_view>()(text);
        set(h);
        set(h >> 20);
    }
    bool may_contain(std::string_view text) const
    {
        if (m_bits.empty())
            return false;
        const std::size_t h = std::hash<std::string_view>()(text);
        return test(h) && test(h >> 20);
    }
    void clear() { m_bits.clear(); }

private:
    static constexpr std::size_t bits = 1 << 14;
    static constexpr std::size_t words = bits / 64;
    void set(std::size_t h) { m_bits[(h & (bits - 1)) / 64] |= std::uint64_t(1) << (h & 63); }
    bool test(std::size_t h) const { return (m_bits[(h & (bits - 1)) / 64] >> (h & 63)) & 1; }

    std::vector<std::uint64_t> m_bits;
};

} // namespace autocategorization_manager
