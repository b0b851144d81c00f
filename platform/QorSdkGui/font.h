#pragma once
#include <QFont>

namespace QOR {

// Fonts of the styled widget set; size steps 1 (smallest) and up, 3 is the normal text size.
// The service works in point sizes; the user's font-size setting shifts every step.
class Font
{
public:
    enum Weight { Normal, SemiBold, Bold };
    static QFont font(int sizeStep, Weight weight = Normal);
    static QFont normal(int sizeStep) { return font(sizeStep, Normal); }
    static QFont semibold(int sizeStep) { return font(sizeStep, SemiBold); }
    static QFont bold(int sizeStep) { return font(sizeStep, Bold); }
    // The semibold weight as a style-sheet declaration ("font-weight: 600;").
    static QString semiboldCss();

    static bool worksInPointSizes() { return true; }
    // Points per pixel of the service's sizes (1: a point size reads as pixels).
    static double scaleFactor() { return 1.0; }
    // Pixel size of a font of the service (point size / scale factor, rounded half up).
    static int pixelSize(const QFont& font);

    // The user's font-size setting in points (0: standard).
    static void setSizeDelta(double points);
    static double sizeDelta();

    // The user's font size as a whole-number step, bounded by kMinDelta and kMaxDelta (each step
    // one point); setFontDelta clamps to the bounds.
    static constexpr int kMinDelta = -3;
    static constexpr int kMaxDelta = 6;
    static Font* instance();
    void setFontDelta(int delta);
    int fontDelta() const;
    bool isMinimal() const { return fontDelta() <= kMinDelta; }
    bool isMaximal() const { return fontDelta() >= kMaxDelta; }
    // Re-creates the application's default font from the current delta.
    void initAppFonts();
};

} // namespace QOR
