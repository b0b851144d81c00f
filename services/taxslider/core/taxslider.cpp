#include "taxslider.h"
#include "QorSdkCore/customevent.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/css.h"
#include "QorSdkGui/palette.h"
#include "kcore20/text/stringhelper.h"
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace QOR {

TaxSlider::TaxSlider(Qt::Orientation orientation, QWidget* parent, const QString& name)
    : QSlider(orientation, parent), m_handle(QString())
{
    setObjectName(name);
    setInvertedAppearance(true);
    setInvertedControls(true);
    setFixedHeight(80);
    connect(this, &QSlider::sliderReleased, this, &TaxSlider::sliderValueChanged);
}

QString TaxSlider::numberText(double amount)
{
    return StringHelper::getNumWithFlags(amount, 0x300) + QStringLiteral(" €");
}

double TaxSlider::amountAt(int position) const { return m_scale[std::max(0, std::min(kSteps - 1, position))]; }

int TaxSlider::positionOf(double a) const
{
    int best = 1801, result = -1;
    for (int k = 0; k < kSteps; ++k) {
        const double e = m_scale[k];
        if (e == a)
            return k;
        double diff;
        if (a > 0) {
            if (a > m_scale[0])
                return 0;
            diff = e - a;
        } else {
            if (m_scale[kSteps - 1] > a)
                return kSteps - 1;
            diff = a - e;
        }
        const int d = static_cast<int>(diff);   // truncated toward zero
        if (diff >= 0 && d < best) {
            best = d;
            result = k;
        }
    }
    return result < 0 ? 0 : result;
}

void TaxSlider::adjustPositionRange(int width)
{
    // Narrower widths occur while a layout is built; the formula needs room beyond the margins.
    if (width <= 2 * kMargin)
        return;
    const int o = static_cast<int>(300.0 / (width - 2 * kMargin) * kMargin);
    setRange(-o, 300 + o);
}

void TaxSlider::buildScale()
{
    const double r = m_range;
    const bool b4 = m_flags.isFlag(4), b12 = (m_flags.flags() & 3) != 0;
    for (int k = 0; k < kSteps; ++k) {
        double e = 0;
        if (b4 && !b12) {
            if (k < 50)
                e = 100000 - 1800.0 * k;
            else if (k < 100)
                e = 10000 - 180.0 * (k - 50);
            else if (k < 150)
                e = 1000 - 20.0 * (k - 100);
            else if (k == 150)
                e = 0;
            else
                e = -m_scale[300 - k];
        } else if (b4) {
            if (k == 0)
                e = 0;
            else if (k <= 100)
                e = -(k * (r / 10000));
            else if (k <= 200)
                e = -((k - 100) * ((r / 10 - r / 100) / 100) + r / 100);
            else if (k < 300)
                e = -((k - 200) * ((r - r / 10) / 100) + r / 10);
            else
                e = -r;
        } else {
            if (k < 100)
                e = (100 - k) * ((r - r / 10) / 100) + r / 10;
            else if (k < 200)
                e = (200 - k) * ((r / 10 - r / 100) / 100) + r / 100;
            else if (k < 300)
                e = (300 - k) * (r / 10000);
            else
                e = 0;
        }
        m_scale[k] = e;
    }
}

void TaxSlider::applyStyle()
{
    if (!Css::instance()->flag(0))
        setStyleSheet(Css::externalCss(QStringLiteral(":/css/TaxSlider.css")));
}

void TaxSlider::init(VezaveSchieberKategorie* c)
{
    if (!c)
        return;
    hide();
    m_flags = c->flags;
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    m_range = c->range;
    m_threshold2 = c->threshold2;
    m_threshold1 = c->threshold1;
    buildScale();
    adjustPositionRange(width());
    setSingleStep(1);
    setPageStep(5);
    applyStyle();
    m_base = c->baseAmount;
    m_handle = QOR::Icon(KnownIconNames::SCHIEBER());
    setFixedHeight(80);
    const bool blocked = blockSignals(true);
    setValue(positionOf(c->change));
    blockSignals(blocked);
    show();
}

void TaxSlider::sliderValueChanged() { emit scaledValueChanged(amountAt(sliderPosition())); }

bool TaxSlider::event(QEvent* e)
{
    if (e->type() == CustomEvent::InterfaceModeChange) {
        applyStyle();
        return true;
    }
    return QSlider::event(e);
}

// The handle is painted here, not where the style would put it: a press takes the handle to the
// mouse and a drag moves it along; letting go reports the amount (sliderReleased).
void TaxSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        QSlider::mousePressEvent(e);
        return;
    }
    m_pressed = true;
    setSliderDown(true);
    setSliderPosition(positionAtPixel(e->pos().x()));
    e->accept();
    update();
}

void TaxSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_pressed) {
        QSlider::mouseMoveEvent(e);
        return;
    }
    setSliderPosition(positionAtPixel(e->pos().x()));
    e->accept();
    update();
}

void TaxSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_pressed) {
        QSlider::mouseReleaseEvent(e);
        return;
    }
    m_pressed = false;
    setSliderPosition(positionAtPixel(e->pos().x()));
    setSliderDown(false);
    e->accept();
    update();
}

int TaxSlider::positionAtPixel(int x) const
{
    if (width() <= 0)
        return sliderPosition();
    const int p = maximum() - static_cast<int>(std::lround(double(x) * (maximum() - minimum()) / width()));
    return std::max(minimum(), std::min(maximum(), p));
}

void TaxSlider::wheelEvent(QWheelEvent* e)
{
    // Wheel steps move the handle but never report an amount and stay on the scale.
    const bool blocked = blockSignals(true);
    QSlider::wheelEvent(e);
    if (value() > 300)
        setValue(300);
    else if (value() < 0)
        setValue(0);
    blockSignals(blocked);
    update();
}

void TaxSlider::keyPressEvent(QKeyEvent* e)
{
    QSlider::keyPressEvent(e);
    update();
}

void TaxSlider::enterEvent(QEvent* e)
{
    m_hover = true;
    QSlider::enterEvent(e);
    update();
}

void TaxSlider::leaveEvent(QEvent* e)
{
    m_hover = false;
    QSlider::leaveEvent(e);
    update();
}

void TaxSlider::resizeEvent(QResizeEvent* e)
{
    QSlider::resizeEvent(e);
    adjustPositionRange(width());
}

int TaxSlider::pixelOf(int p) const
{
    if (maximum() == minimum())
        return 0;
    return (maximum() - p) * width() / (maximum() - minimum());
}

int TaxSlider::pixelOfAmount(double d, bool normalised) const
{
    int p = positionOf(d);
    if (normalised && (p == 0 || p == 300))
        p = 0;
    return pixelOf(p);
}

std::array<TaxSlider::Zone, 3> TaxSlider::zones() const
{
    const int w = width();
    std::array<Zone, 3> z;
    for (Zone& one : z)
        one.end = w;
    Zone& green = z[0];
    Zone& yellow = z[1];
    Zone& red = z[2];
    const double b = m_base, t1 = m_threshold1, t2 = m_threshold2, r = m_range;
    switch (m_flags.flags()) {
    case 0: green.start = 0; break;
    case 1:
        if (b > t1 || t1 == 0) {
            green.start = 0;
        } else if (t1 > b) {
            const int x = pixelOfAmount(t1 - b, true);
            yellow.start = 0;
            yellow.end = x - 1;
            green.start = x;
        }
        break;
    case 2:
        if (b > t2 || t2 == 0) {
            red.start = 0;
        } else {
            const double d = t2 - b;
            if (d > r) {
                green.start = 0;
            } else if (d < 10000) {
                const int x = pixelOfAmount(d, true);
                green.start = 0;
                green.end = x;
                red.start = x + 1;
            } else {
                green.start = 0;
            }
        }
        break;
    case 3:
        if (b > t2) {
            red.start = 0;
        } else {
            const int x1 = pixelOfAmount(t1 - b, false), x2 = pixelOfAmount(t2 - b, false);
            green.start = 0;
            green.end = x1 - 1;
            yellow.start = x1;
            yellow.end = x2 - 1;
            red.start = x2;
            if (t1 == 0 || b > t1) {
                green.start = -1;
                yellow.start = 0;
                yellow.end = x2 - 1;
            }
            if (t2 - b > amountAt(minimum())) {
                red.start = -1;
                yellow.end = w;
            }
        }
        break;
    case 4: green.start = 0; break;
    case 5:
        if (t2 > r || r == 0) {
            red.start = 0;
        } else if (t2 == 0) {
            green.start = 0;
        } else {
            const int x = pixelOfAmount(t2 - b, true);
            green.start = 0;
            green.end = x - 1;
            red.start = x;
        }
        break;
    case 6:
        if (t2 > b) {
            red.start = 0;
        } else {
            const int x = pixelOfAmount(t2 - b, true);
            yellow.start = 0;
            yellow.end = x - 1;
            green.start = x;
        }
        break;
    case 16:
    case 20: red.start = 0; break;
    default: break;
    }
    return z;
}

void TaxSlider::paintEvent(QPaintEvent* e)
{
    if (e->rect().isNull())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Palette::namedBrush(QStringLiteral("COLOR_TAXSLIDER_BACKGROUND")));
    paintSlider(painter);
}

void TaxSlider::paintSlider(QPainter& painter)
{
    const int w = width();
    const unsigned long f = m_flags.flags();
    // 1. Zones, green, yellow, red.
    const std::array<Zone, 3> z = zones();
    static const char* const brushes[] = {"COLOR_TAXSLIDER_GREEN", "COLOR_TAXSLIDER_YELLOW", "COLOR_TAXSLIDER_RED"};
    for (int i = 0; i < 3; ++i) {
        if (z[i].start < 0)
            continue;
        const int x0 = z[i].start == 0 ? kMargin : z[i].start;
        const int x1 = z[i].end == w ? w - kMargin : z[i].end;
        if (x1 >= x0)
            painter.fillRect(QRect(QPoint(x0, 20), QPoint(x1, 41)), Palette::namedBrush(QLatin1String(brushes[i])));
    }

    // 2. Tick labels.
    const QFontMetrics fm(font());
    const int spacing = (w - 2 * kMargin) / 10;
    int leftLimit = kMargin + 2, rightLimit = w - kMargin - 2;
    for (int i : {0, 5, 10}) {
        if (i == 5 && f != 4)
            continue;
        if (i == 10 && f != 4 && f != 6)
            continue;
        const int x = i == 10 ? w - 1 - kMargin : spacing * i + kMargin;
        painter.setPen(Palette::namedColor(QStringLiteral("COLOR_TEXT_GRAY")));
        painter.drawLine(x, 44, x, 49);
        QString text;
        if (i == 0)
            text = f == 4 ? QStringLiteral("-") : numberText(amountAt(maximum()) + m_base);
        else if (i == 10)
            text = f == 4 ? QStringLiteral("+") : numberText(amountAt(minimum()) + m_base);
        else
            text = numberText(m_base);
        const int tw = fm.horizontalAdvance(text);
        const int tx = x - tw / 2;
        painter.setPen(Palette::namedColor(QStringLiteral("COLOR_TEXT")));
        painter.drawText(tx, fm.height() / 2 + 54, text);
        if (i == 0)
            leftLimit = tx + tw + 5;
        else if (i == 10)
            rightLimit = tx - 5;
    }

    // 3. Threshold marks: green, then red.
    for (int which : {0, 2}) {
        const int start = z[which].start;
        if (start <= 0)
            continue;
        const double value = which == 0 ? (f == 6 ? m_threshold2 : m_threshold1) : m_threshold2;
        const QString text = numberText(value);
        const int tw = fm.horizontalAdvance(text);
        int markEnd = 50;
        if (tw < rightLimit - leftLimit) {
            int x = std::max(leftLimit, start - tw / 2 + 4);
            if (x + tw > rightLimit)
                x = rightLimit - tw;
            const int baseline = fm.height() / 2 + 54;
            painter.setPen(Palette::namedColor(QStringLiteral("COLOR_TEXT")));
            painter.drawText(x, baseline, text);
            leftLimit = x + tw + 5;
            markEnd = baseline - fm.height() / 2 - 4;
        }
        painter.setPen(Palette::namedColor(QStringLiteral("COLOR_TEXT_GRAY")));
        painter.drawLine(start - 1, 44, start - 1, markEnd);
    }

    // 4. Handle.
    const int h = std::max(1, std::min(w - kHandleWidth, pixelOf(sliderPosition()) - kHandleWidth / 2));
    // A pill that carries the amount (a round theme icon would leave the text beside it).
    const QRect pill(h, 11, kHandleWidth - 1, 22);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::namedColor(m_pressed ? QStringLiteral("COLOR_TEXT_HIGHLIGHT")
                                         : m_hover ? QStringLiteral("COLOR_BOOKINGS_COMMON_BLUE")
                                                   : QStringLiteral("COLOR_TEXT_BLUE")));
    painter.drawRoundedRect(pill, 11, 11);
    painter.restore();

    // 5. Handle text.
    const double change = amountAt(sliderPosition());
    QString text = numberText(change);
    if (change >= 0)
        text.prepend(QLatin1Char('+'));
    QFont small = font();
    if (small.pixelSize() > 13)
        small.setPixelSize(13);
    else if (small.pointSize() > 10)
        small.setPointSize(10);
    painter.setFont(small);
    painter.setPen(Palette::namedColor(QStringLiteral("COLOR_TEXT_ON_DARK")));
    painter.drawText(pill, Qt::AlignCenter, text);
    painter.setFont(font());
}

} // namespace QOR
