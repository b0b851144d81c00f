#pragma once
#include <QWidget>

class QPushButton;

namespace QOR {

// A yes/no choice of the styled widget set: two adjoining buttons, one of them pressed.
class RadioToggle : public QWidget
{
    Q_OBJECT
public:
    explicit RadioToggle(QWidget* parent = nullptr, int stylingMethod = 0);
    void setRadioToggleStyle(int style);
    int radioToggleStyle() const { return m_style; }
    void setOnText(const QString& text);
    void setOffText(const QString& text);
    bool isChecked() const;
    // Emits toggled only when the state changes.
    void setChecked(bool on);
    QPushButton* onButton() const { return m_on; }
    QPushButton* offButton() const { return m_off; }

signals:
    void toggled(bool on);

private:
    QPushButton* m_on;
    QPushButton* m_off;
    int m_style = 0;
};

} // namespace QOR
