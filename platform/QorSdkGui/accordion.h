#pragma once
#include <QWidget>

class QVBoxLayout;

namespace QOR {

enum AccordionState { AccordionOpen = 0, AccordionClosed = 1 };

// One foldable part of an accordion: a header that is always shown and a content shown while open.
class AccordionPart : public QWidget
{
    Q_OBJECT
public:
    explicit AccordionPart(QWidget* parent = nullptr);

    void setHeader(QWidget* header);
    QWidget* header() const { return m_header; }
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // 0 open, 1 closed.
    int state() const { return m_state; }
    void setState(int state);
    void toggle() { setState(m_state == AccordionOpen ? AccordionClosed : AccordionOpen); }

signals:
    // The part has reached its new state (the widget set does not animate here).
    void animationFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QWidget* m_header = nullptr;
    QWidget* m_content = nullptr;
    int m_state = AccordionClosed;
};

// The small header element with a coloured indicator (used / not used).
class AccordionSimpleHeader : public QWidget
{
    Q_OBJECT
public:
    explicit AccordionSimpleHeader(AccordionPart* part, QWidget* parent = nullptr, int styling = 0);
    void setColoredIndicatorVisible(bool on);
    bool isColoredIndicatorVisible() const { return m_indicatorVisible; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    QSize sizeHint() const override { return QSize(35, 24); }

signals:
    void coloredIndicatorPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AccordionPart* m_part;
    bool m_indicatorVisible = false;
    bool m_highlighted = false;
};

// A vertical stack of accordion parts.
class Accordion : public QWidget
{
    Q_OBJECT
public:
    explicit Accordion(QWidget* parent = nullptr, int styling = 0);
    void setAccordionStyle(int style) { m_style = style; }
    int accordionStyle() const { return m_style; }
    void addAccordionPart(AccordionPart* part);
    QList<AccordionPart*> parts() const { return m_parts; }

private:
    QVBoxLayout* m_layout;
    QList<AccordionPart*> m_parts;
    int m_style = 0;
};

} // namespace QOR

Q_DECLARE_METATYPE(QOR::AccordionState)
