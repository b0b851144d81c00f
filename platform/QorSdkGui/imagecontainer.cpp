#include "imagecontainer.h"
#include "icon.h"

namespace QOR {

ImageContainer::ImageContainer(const QString& imageName, const QSize& size, QWidget* parent) : QLabel(parent)
{
    setImage(imageName, size);
}

void ImageContainer::setImage(const QString& imageName, const QSize& size)
{
    m_name = imageName;
    m_size = size;
    if (imageName.isEmpty()) {
        clear();
        return;
    }
    const QSize s = size.isValid() ? size : QSize(16, 16);
    setPixmap(Icon::pixmap(imageName, s));
}

} // namespace QOR
