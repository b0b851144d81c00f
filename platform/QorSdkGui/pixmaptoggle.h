#pragma once
#include <QCheckBox>

namespace QOR {

// An on/off switch of the styled widget set: a check box drawn as a sliding switch. Enter and
// Return are left to the parent (a check box toggles with Space only).
class PixmapToggle : public QCheckBox
{
    Q_OBJECT
public:
    explicit PixmapToggle(QWidget* parent = nullptr, int stylingMethod = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace QOR
