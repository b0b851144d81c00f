#pragma once

// A flag word carried by events and parse contexts.
class rsStatusFlags
{
public:
    explicit rsStatusFlags(unsigned long flags = 0) : m_flags(flags) {}
    unsigned long flags() const { return m_flags; }
    unsigned long getFlags() const { return m_flags; }
    bool isSet(unsigned long f) const { return (m_flags & f) == f; }
    bool isFlag(unsigned long f) const { return isSet(f); }
    // At least one of the flags is set.
    bool isAnyFlag(unsigned long f) const { return (m_flags & f) != 0; }
    void set(unsigned long f) { m_flags |= f; }
    void clear(unsigned long f) { m_flags &= ~f; }

protected:
    unsigned long m_flags;
};
