#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

// An option group of the options store: an array of items (counted from 1), each a set of
// named fields. Changes stay in the object until store() writes the whole group at once.
class rsOptionGroup
{
public:
    explicit rsOptionGroup(const QString& name, const QString& section = QString());
    virtual ~rsOptionGroup() = default;

    QString name() const { return m_name; }
    int getArraySize() const { return m_items.size(); }
    // Inserts an empty item so that it becomes item index (1 .. size + 1); false otherwise.
    bool insertArrayItem(int index, bool empty = true);
    // Removes count items starting at index; indexes out of range are ignored.
    void removeArrayItem(int index, int count = 1);
    QVariant getArrayItemData(int index, const QString& field) const;
    void setArrayItemData(int index, const QString& field, const QVariant& value);

    // Writes the group to the options store; reload() reads it back.
    virtual void store();
    void reload();

private:
    QString m_name;
    QString m_section;
    QList<QVariantMap> m_items;
};
