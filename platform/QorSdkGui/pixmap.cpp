/*
 * Loads a named image at the size its name ends with, multiplied by the device's pixel ratio.
 */
#include "pixmap.h"
#include "icon.h"
#include <QPaintDevice>
#include <QRegularExpression>

namespace QOR {

namespace {
// "NAME_16" names its size in its last part.
QSize sizeOf(const QString& name)
{
    // Two or three digits after the last underscore count; "NAME_2000" does not match and falls
    // back to 16.
    static const QRegularExpression size(QStringLiteral("_(\\d{2,3})$"));
    const auto m = size.match(name);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 16;
    return QSize(n, n);
}
} // namespace

Pixmap::Pixmap(const QString& name, const QPaintDevice* device)
{
    if (Icon::bareName(name).isEmpty())
        return;
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    QPixmap p = Icon::pixmap(name, sizeOf(Icon::bareName(name)) * ratio);
    // At ratio 1.5 a 16 pixel image is requested as 24x24 and still drawn 16 units wide.
    p.setDevicePixelRatio(ratio);
    QPixmap::operator=(p);
}

} // namespace QOR
