#pragma once
#include <QJsonArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

// Interfaces of the dialog framework's element layer.
namespace Elements {

// Data access of the dialog framework's elements (read/write a value at a data path).
class DatabaseAccess
{
public:
    virtual ~DatabaseAccess() = default;
    virtual QVariant value(const QString& path) const = 0;
    virtual bool setValue(const QString& path, const QVariant& value) = 0;
};

class ISystem
{
public:
    virtual ~ISystem() = default;
};

namespace Controller {

// What a dialog of the framework is made for: the data path it edits, its navigation path, its
// name and the owner (0-3) whose data it shows.
class ServiceProvider
{
public:
    ServiceProvider(const QString& dataPath, const QString& naviPath, const QString& name, int owner)
        : m_dataPath(dataPath), m_naviPath(naviPath), m_name(name), m_owner(owner)
    {
    }
    QString dataPath() const { return m_dataPath; }
    QString naviPath() const { return m_naviPath; }
    QString name() const { return m_name; }
    int owner() const { return m_owner; }

private:
    QString m_dataPath;
    QString m_naviPath;
    QString m_name;
    int m_owner;
};

// The controller of one dialog: its controls, read when it is prepared.
class DialogController
{
public:
    struct Control
    {
        QString name;    // the variable it edits
        QString label;
    };
    using ControlSource = std::function<QVector<Control>()>;
    using ValueSource = std::function<QString(const QString& variable)>;

    DialogController(const ServiceProvider& provider, ControlSource controls, ValueSource values = ValueSource());
    virtual ~DialogController() = default;
    // Reads the dialog's controls.
    virtual void prepare();
    QVector<Control> controls() const { return m_controls; }
    const ServiceProvider& provider() const { return m_provider; }
    // Appends the dialog as one JSON object: "name", "dialogPath", "dataPath", "owner" and
    // "controls" (each "name", "label", "dataPath"; with withValues also its "value").
    void addDialogAsJson(QJsonArray& array, const QString& dataPath, bool withValues) const;

private:
    ServiceProvider m_provider;
    ControlSource m_source;
    ValueSource m_values;
    QVector<Control> m_controls;
};

} // namespace Controller

} // namespace Elements
