#include "label.h"
#include "css.h"

namespace QOR {

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent) { Css::apply(this, QStringLiteral("Label")); }

} // namespace QOR
