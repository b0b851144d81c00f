#include "button.h"
#include "css.h"
#include <QVariant>

namespace QOR {

Button::Button(QWidget* parent) : Button(QString(), parent) {}

Button::Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setCursor(Qt::PointingHandCursor);
    Css::apply(this, QStringLiteral("Button"));
}

void Button::setButtonStyle(int buttonStyle)
{
    m_style = buttonStyle;
    setProperty("buttonStyle", buttonStyle);
    // The close cross has no caption of its own.
    if (buttonStyle == 20 && text().isEmpty())
        setText(QStringLiteral("\u00D7"));
    Css::repolish(this);
}

} // namespace QOR
