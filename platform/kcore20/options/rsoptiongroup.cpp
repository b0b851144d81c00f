#include "kcore20/options/rsoptiongroup.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

rsOptionGroup::rsOptionGroup(const QString& name, const QString& section)
    : m_name(name)
    , m_section(section)
{
    reload();
}

bool rsOptionGroup::insertArrayItem(int index, bool)
{
    if (index < 1 || index > m_items.size() + 1)
        return false;
    m_items.insert(index - 1, QVariantMap());
    return true;
}

void rsOptionGroup::removeArrayItem(int index, int count)
{
    for (int i = 0; i < count && index >= 1 && index <= m_items.size(); ++i)
        m_items.removeAt(index - 1);
}

QVariant rsOptionGroup::getArrayItemData(int index, const QString& field) const
{
    if (index < 1 || index > m_items.size())
        return QVariant();
    return m_items.at(index - 1).value(field);
}

void rsOptionGroup::setArrayItemData(int index, const QString& field, const QVariant& value)
{
    if (index >= 1 && index <= m_items.size())
        m_items[index - 1].insert(field, value);
}

void rsOptionGroup::store()
{
    QJsonArray array;
    for (const QVariantMap& item : m_items)
        array.append(QJsonObject::fromVariantMap(item));
    rsOptionsGlobal::getInstance()->updateOptionData(
        m_name, m_section, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

void rsOptionGroup::reload()
{
    m_items.clear();
    const QString text = rsOptionsGlobal::getInstance()->getOptionString(m_name, m_section);
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue& v : array)
        m_items << v.toObject().toVariantMap();
}
