#pragma once
#include "abstractbutton.h"

namespace QOR {

// A picture button: a background image with an icon layered over its centre (a video preview).
class LayerButton : public AbstractButton
{
    Q_OBJECT
public:
    LayerButton(const QString& backgroundImage, const QString& layerIcon, QWidget* parent = nullptr, int stylingMethod = 0);
    void setBackgroundImage(const QString& iconName);
    QString backgroundImage() const { return m_background; }
    void setLayerIcon(const QString& iconName, const QSize& size);
    QString layerIcon() const { return m_layer; }
    QSize layerIconSize() const { return m_layerSize; }
    int stylingMethod() const { return m_styling; }
    QSize sizeHint() const override { return QSize(240, 135); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_background;
    QString m_layer;
    QSize m_layerSize{32, 32};
    int m_styling;
};

} // namespace QOR
