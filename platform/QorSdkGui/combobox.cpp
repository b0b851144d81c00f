/*
 * Gives a combo box a hand cursor and its style sheet.
 */
#include "combobox.h"
#include "css.h"

namespace QOR {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    Css::apply(this, QStringLiteral("ComboBox"));
}

} // namespace QOR
