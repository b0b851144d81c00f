#include "font.h"
#include <QGuiApplication>

namespace QOR {

namespace {
double& delta()
{
    static double d = 0.0;
    return d;
}
} // namespace

QFont Font::font(int sizeStep, Weight weight)
{
    QFont f = QGuiApplication::font();
    f.setPointSizeF(7.0 + 1.5 * sizeStep + delta());
    f.setWeight(weight == Bold ? QFont::Bold : weight == SemiBold ? QFont::DemiBold : QFont::Normal);
    return f;
}

int Font::pixelSize(const QFont& font)
{
    if (!worksInPointSizes())
        return font.pixelSize();
    return int(font.pointSizeF() / scaleFactor() + 0.5);
}

void Font::setSizeDelta(double points) { delta() = points; }
double Font::sizeDelta() { return delta(); }

Font* Font::instance()
{
    static Font f;
    return &f;
}

void Font::setFontDelta(int d) { delta() = double(qBound(kMinDelta, d, kMaxDelta)); }
int Font::fontDelta() const { return int(delta()); }

void Font::initAppFonts()
{
    // The base of every step is the platform's font, not one that an earlier delta changed.
    // Delta 0 is the platform's size itself; each step one point more or less.
    static const QFont base = QGuiApplication::font();
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() + delta());
    QGuiApplication::setFont(f);
}

QString Font::semiboldCss() { return QStringLiteral("font-weight: 600;"); }

} // namespace QOR
