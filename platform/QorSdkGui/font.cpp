#include "font.h"
#include <QGuiApplication>

namespace QOR {

QFont Font::font(int sizeStep, Weight weight)
{
    QFont f = QGuiApplication::font();
    f.setPointSizeF(7.0 + 1.5 * sizeStep);
    f.setWeight(weight == Bold ? QFont::Bold : weight == SemiBold ? QFont::DemiBold : QFont::Normal);
    return f;
}

} // namespace QOR
