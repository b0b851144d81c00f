#pragma once
#include "qorplatformapi512/rslog.h"
#include <cstddef>

// A fixed-size array whose index is checked: an index outside 0..N-1 (compared unsigned, so a
// negative one too) is logged as a failed condition and reaches element 0; it never throws.
template <typename T, std::size_t N>
class sarray
{
public:
    static constexpr std::size_t size() { return N; }
    T& operator[](int i) { return m_data[checked(i)]; }
    const T& operator[](int i) const { return m_data[checked(i)]; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    void fill(const T& v)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_data[i] = v;
    }

private:
    static std::size_t checked(int i)
    {
        if (static_cast<std::size_t>(static_cast<unsigned int>(i)) < N)
            return static_cast<std::size_t>(i);
        qor_logAssert("inc/base/sarray", 98, QStringLiteral("false && \"Arraygrenze überschritten!\""));
        return 0;
    }
    T m_data[N] = {};
};
