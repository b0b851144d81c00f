#pragma once
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace QOR {

class RowLabel;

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
    // The content is made by make at the first open (or ensureContent): a page of many closed
    // parts neither builds nor lays out what nobody has opened.
    void setContentFactory(std::function<QWidget*()> make);
    QWidget* ensureContent();
    // 0 open, 1 closed.
    int state() const { return m_state; }
    void setState(int state);
    // The widget set does not animate here: the part takes its new state at once.
    void setStateAnimated(int state) { setState(state); }
    void toggle() { setState(m_state == AccordionOpen ? AccordionClosed : AccordionOpen); }

signals:
    // The part has reached its new state (the widget set does not animate here).
    void animationFinished();
    void stateChanged(QOR::AccordionState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QWidget* m_header = nullptr;
    QWidget* m_content = nullptr;
    std::function<QWidget*()> m_makeContent;
    int m_state = AccordionClosed;
};

// The header of a part: a coloured indicator (used / not used, read / unread) at the left, and,
// once set, a rich text at the left and one at the right, and an open/closed arrow. Without
// texts it is the small indicator element alone.
class AccordionSimpleHeader : public QWidget
{
    Q_OBJECT
public:
    explicit AccordionSimpleHeader(AccordionPart* part, QWidget* parent = nullptr, int styling = 0);
    void setColoredIndicatorVisible(bool on);
    void setColorIndicatorVisible(bool on) { setColoredIndicatorVisible(on); }
    bool isColoredIndicatorVisible() const { return m_indicatorVisible; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    void setColorIndicatorHighlighted(bool on) { setHighlighted(on); }
    bool isColorIndicatorHighlighted() const { return m_highlighted; }
    // The open/closed arrow at the right.
    void setIndicatorVisible(bool on);
    bool isIndicatorVisible() const { return m_arrowVisible; }

    void setLeftText(const QString& html);
    QString leftText() const;
    void setRightText(const QString& html);
    QString rightText() const;
    void setLeftTextHighlighted(bool on);
    bool isLeftTextHighlighted() const { return m_leftHighlighted; }
    QLabel* leftLabel();
    QLabel* rightLabel();
    // Whether a press at pos (header coordinates) hits the coloured indicator.
    bool isIndicatorHit(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void coloredIndicatorPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ensureLabels();
    bool hasTexts() const { return m_left != nullptr; }

    AccordionPart* m_part;
    QHBoxLayout* m_row = nullptr;
    RowLabel* m_left = nullptr;
    RowLabel* m_right = nullptr;
    bool m_indicatorVisible = false;
    bool m_highlighted = false;
    bool m_arrowVisible = false;
    bool m_leftHighlighted = false;
};

// A vertical stack of accordion parts.
class Accordion : public QWidget
{
    Q_OBJECT
public:
    explicit Accordion(QWidget* parent = nullptr, int styling = 0);
    // 0 is the "Normal" style (style-sheet property "style").
    void setAccordionStyle(int style);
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
