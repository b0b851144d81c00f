/*
 * Creates a line edit and styles it through Css.
 */
#include "lineedit.h"
#include "css.h"

namespace QOR {

LineEdit::LineEdit(QWidget* parent, int styling) : QLineEdit(parent), m_styling(styling)
{
    Css::apply(this, QStringLiteral("LineEdit"));
}

} // namespace QOR
