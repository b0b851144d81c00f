#pragma once
#include <QPixmap>

class QPaintDevice;

namespace QOR {

// A named image of the widget set ("pixmap:KATEGORIE_1000000_16"), scaled for the device's pixel
// ratio when one is given. An empty name gives a null pixmap.
class Pixmap : public QPixmap
{
public:
    explicit Pixmap(const QString& name, const QPaintDevice* device = nullptr);
};

} // namespace QOR
