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
};

} // namespace QOR
