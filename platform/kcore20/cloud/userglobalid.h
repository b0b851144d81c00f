#pragma once
#include <QString>

namespace QOR {

// Id of a cloud account.
class UserGlobalId
{
public:
    UserGlobalId() = default;
    explicit UserGlobalId(const QString& id) : m_id(id) {}
    QString toString() const { return m_id; }
    bool isEmpty() const { return m_id.isEmpty(); }
    void clear() { m_id.clear(); }
    bool operator==(const UserGlobalId& o) const { return m_id == o.m_id; }
    bool operator!=(const UserGlobalId& o) const { return m_id != o.m_id; }

private:
    QString m_id;
};

} // namespace QOR
