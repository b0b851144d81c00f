#include "elements.h"
#include <QJsonObject>

namespace Elements {
namespace Controller {

DialogController::DialogController(const ServiceProvider& provider, ControlSource controls, ValueSource values)
    : m_provider(provider), m_source(std::move(controls)), m_values(std::move(values))
{
}

void DialogController::prepare()
{
    if (m_source)
        m_controls = m_source();
}

void DialogController::addDialogAsJson(QJsonArray& array, const QString& dataPath, bool withValues) const
{
    QJsonArray controls;
    for (const Control& c : m_controls) {
        QJsonObject o{{QStringLiteral("name"), c.name},
                      {QStringLiteral("label"), c.label},
                      {QStringLiteral("dataPath"), dataPath.isEmpty() ? c.name : dataPath + QLatin1Char('\\') + c.name}};
        if (withValues && m_values)
            o.insert(QStringLiteral("value"), m_values(c.name));
        controls.append(o);
    }
    array.append(QJsonObject{{QStringLiteral("name"), m_provider.name()},
                             {QStringLiteral("dialogPath"), m_provider.naviPath()},
                             {QStringLiteral("dataPath"), dataPath},
                             {QStringLiteral("owner"), m_provider.owner()},
                             {QStringLiteral("controls"), controls}});
}

} // namespace Controller
} // namespace Elements
