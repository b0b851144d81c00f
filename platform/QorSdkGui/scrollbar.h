#pragma once
#include <QScrollBar>

namespace QOR {

// A scroll bar of the styled widget set; styling 0 is the thin overlay look.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ScrollBar(QWidget* parent = nullptr, int styling = 0);
    int styling() const { return m_styling; }

private:
    int m_styling;
};

} // namespace QOR
