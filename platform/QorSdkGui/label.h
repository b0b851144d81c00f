#pragma once
#include <QLabel>

namespace QOR {

// A label of the styled widget set (style sheet ":/css/Label.css").
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);
};

} // namespace QOR
