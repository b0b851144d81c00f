#pragma once
#include "vezaveschieberkategorien.h"
#include "QorSdkGui/icon.h"
#include <QSlider>
#include <array>

namespace QOR {

// The slider of one tax category: 301 steps, each standing for an amount of change (fine steps
// near 0, coarse ones far out). It paints itself: coloured zones, tick labels, marks, handle.
// Only letting go of the handle reports an amount.
class TaxSlider : public QSlider
{
    Q_OBJECT
public:
    static constexpr int kSteps = 301;
    static constexpr int kMargin = 35;
    static constexpr int kHandleWidth = 70;
    static constexpr int kHandleHeight = 33;

    TaxSlider(Qt::Orientation orientation, QWidget* parent = nullptr, const QString& name = QString());

    double amountAt(int position) const;
    int positionOf(double amount) const;
    void adjustPositionRange(int width);
    const std::array<double, kSteps>& scale() const { return m_scale; }
    // Pixel of a slider position / of an amount (normalised: ends of the scale count as 0).
    int pixelOf(int position) const;
    int pixelOfAmount(double amount, bool normalised) const;
    // Slider position under a pixel (the inverse of pixelOf), within the range.
    int positionAtPixel(int x) const;

    // Zone of the track: start pixel (-1 absent) and end pixel.
    struct Zone
    {
        int start = -1;
        int end = 0;
    };
    // Green, yellow and red zones for the current width.
    std::array<Zone, 3> zones() const;
    // Text of an amount as the slider shows it ("1.234 €").
    static QString numberText(double amount);

signals:
    void scaledValueChanged(double amount);

public slots:
    void init(VezaveSchieberKategorie* currentItem);
    void sliderValueChanged();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void paintSlider(QPainter& painter);

private:
    void buildScale();
    void applyStyle();

    QOR::Icon m_handle;
    std::array<double, kSteps> m_scale{};
    rsStatusFlags m_flags;
    double m_range = 0, m_threshold1 = 0, m_threshold2 = 0, m_base = 0;
    bool m_hover = false;
    bool m_pressed = false;
};

} // namespace QOR
