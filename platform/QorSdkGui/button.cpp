#include "button.h"
#include "css.h"

namespace QOR {

Button::Button(QWidget* parent) : Button(QString(), parent) {}

Button::Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setCursor(Qt::PointingHandCursor);
    Css::apply(this, QStringLiteral("Button"));
}

} // namespace QOR
