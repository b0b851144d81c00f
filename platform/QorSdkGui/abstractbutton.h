#pragma once
#include <QAbstractButton>

namespace QOR {

// Base of the painted buttons of the styled widget set.
class AbstractButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AbstractButton(QWidget* parent = nullptr);
    // Draws the menu arrow even when no menu is attached (the click opens one).
    void forceMenuIndicator(bool on);
    bool isMenuIndicatorForced() const { return m_menuIndicator; }

protected:
    bool event(QEvent* e) override;
    // Draws the menu arrow at the right of r in the colour c.
    void drawMenuIndicator(class QPainter& p, const QRect& r, const QColor& c) const;

private:
    bool m_menuIndicator = false;
};

} // namespace QOR
