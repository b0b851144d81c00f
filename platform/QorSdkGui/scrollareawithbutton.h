#pragma once
#include "abstractbutton.h"
#include <QScrollArea>

namespace QOR {

// An arrow button that scrolls its area; style 0 for light, 1 for dark backgrounds.
class ScrollButton : public AbstractButton
{
    Q_OBJECT
public:
    ScrollButton(Qt::ArrowType direction, QWidget* parent = nullptr);
    using QWidget::setStyle;
    void setStyle(int style);
    int buttonStyle() const { return m_style; }
    Qt::ArrowType direction() const { return m_direction; }
    QSize sizeHint() const override { return QSize(24, 18); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Qt::ArrowType m_direction;
    int m_style = 0;
};

// A scroll area without a vertical scroll bar: an arrow button at its top and bottom edge
// appears while the content can scroll that way.
class ScrollAreaWithButton : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScrollAreaWithButton(QWidget* parent = nullptr);
    ScrollButton* scrollButtonUp() const { return m_up; }
    ScrollButton* scrollButtonDown() const { return m_down; }
    // Takes the content and keeps its edges clear of the buttons.
    void setContentWithAutoMargin(QWidget* content);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void updateButtons();

private:
    void scrollBy(int direction);
    ScrollButton* m_up;
    ScrollButton* m_down;
};

} // namespace QOR
