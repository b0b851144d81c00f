#pragma once
#include <QLineEdit>

namespace QOR {

// A line edit of the styled widget set (style sheet ":/css/LineEdit.css" when there is one);
// styling 0 is the standard look.
class LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr, int styling = 0);
    int styling() const { return m_styling; }

private:
    int m_styling;
};

} // namespace QOR
