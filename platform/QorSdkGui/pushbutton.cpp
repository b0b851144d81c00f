/*
 * Shows a named icon on a flat button and remembers the name; an empty name clears the icon.
 */
#include "pushbutton.h"
#include "icon.h"

namespace QOR {

PushButton::PushButton(QWidget* parent) : QPushButton(parent) { setFlat(true); }

void PushButton::setIconName(const QString& name, const QSize& size)
{
    m_iconName = name;
    setIcon(name.isEmpty() ? QIcon() : QIcon(Icon::pixmap(name, size)));
    setIconSize(size);
}

} // namespace QOR
