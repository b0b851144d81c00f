#pragma once
#include <QComboBox>

namespace QOR {

// A combo box of the styled widget set (style sheet ":/css/ComboBox.css").
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
};

} // namespace QOR
