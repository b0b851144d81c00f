#pragma once
#include <QFont>

namespace QOR {

// Fonts of the styled widget set; size steps 1 (smallest) and up, 3 is the normal text size.
class Font
{
public:
    enum Weight { Normal, SemiBold, Bold };
    static QFont font(int sizeStep, Weight weight = Normal);
    static QFont normal(int sizeStep) { return font(sizeStep, Normal); }
};

} // namespace QOR
