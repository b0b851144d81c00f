#pragma once
#include <QPushButton>

namespace QOR {

// A push button of the styled widget set (style sheet ":/css/Button.css").
class Button : public QPushButton
{
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& caption, QWidget* parent = nullptr);
    // A look of the widget set, as the dynamic property "buttonStyle" for the sheet (0 plain,
    // 20 the small close cross of a side-panel block).
    void setButtonStyle(int buttonStyle);
    int buttonStyle() const { return m_style; }

private:
    int m_style = 0;
};

} // namespace QOR
