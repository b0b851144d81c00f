#include "scrollbar.h"
#include <QVariant>

namespace QOR {

ScrollBar::ScrollBar(QWidget* parent, int styling) : QScrollBar(parent), m_styling(styling)
{
    setProperty("styling", styling);
}

} // namespace QOR
