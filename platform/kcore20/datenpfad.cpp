#include "datenpfad.h"
#include <QRegularExpression>

namespace {
const QRegularExpression& moduleRe()
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)\\[([A-Za-z])\\]$"));
    return re;
}
const QRegularExpression& elementRe()
{
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z]+[0-9]{3,4}_)(?:\\[([0-9]{1,6})\\])?(?:\\(([0-9]{1,6})\\))?$"));
    return re;
}
const QRegularExpression& fieldRe()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}
} // namespace

QString DatenPfadElement::key() const
{
    QString k = name;
    if (index > 0)
        k += '[' + QString::number(index) + ']';
    if (count > 0)
        k += '(' + QString::number(count) + ')';
    return k;
}

bool DatenPfad::isElementName(const QString& name)
{
    const auto m = elementRe().match(name);
    return m.hasMatch() && m.captured(2).isEmpty() && m.captured(3).isEmpty();
}

DatenPfad DatenPfad::parse(const QString& path)
{
    DatenPfad p;
    const QString t = path.trimmed();
    if (t.isEmpty()) {
        p.m_error = QStringLiteral("Leerer Datenpfad");
        return p;
    }
    const QStringList parts = t.split('\\');
    for (int i = 0; i < parts.size(); ++i) {
        const QString& s = parts[i];
        const bool last = i == parts.size() - 1;
        if (s.isEmpty()) {
            p.m_error = QStringLiteral("Leerer Abschnitt im Datenpfad \"%1\"").arg(path);
            return p;
        }
        if (i == 0) {
            const auto m = moduleRe().match(s);
            if (m.hasMatch()) {
                p.m_module = m.captured(1);
                p.m_marker = m.captured(2);
                continue;
            }
        }
        const auto e = elementRe().match(s);
        if (e.hasMatch()) {
            DatenPfadElement el;
            el.name = e.captured(1);
            el.index = e.captured(2).toInt();
            el.count = e.captured(3).toInt();
            p.m_elements << el;
            continue;
        }
        if (last && fieldRe().match(s).hasMatch()) {
            p.m_field = s;
            continue;
        }
        p.m_error = QStringLiteral("Ungültiger Abschnitt \"%1\" im Datenpfad \"%2\"").arg(s, path);
        return p;
    }
    if (p.hasModule() && p.m_elements.isEmpty() && p.hasField()) {
        p.m_error = QStringLiteral("Feld ohne Element im Datenpfad \"%1\"").arg(path);
        return p;
    }
    p.m_valid = true;
    return p;
}

QString DatenPfad::moduleKey() const
{
    return m_module.isEmpty() ? QString() : m_module + '[' + m_marker + ']';
}

QString DatenPfad::elementPath() const
{
    QStringList parts;
    if (hasModule())
        parts << moduleKey();
    for (const DatenPfadElement& e : m_elements)
        parts << e.key();
    return parts.join('\\');
}

QString DatenPfad::toString() const
{
    const QString e = elementPath();
    if (m_field.isEmpty())
        return e;
    return e.isEmpty() ? m_field : e + '\\' + m_field;
}
