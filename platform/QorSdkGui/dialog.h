#pragma once
#include <QDialog>
#include <QString>

class QPushButton;

namespace QOR {

namespace DialogButton {
// Standard buttons of a styled dialog (combinable).
enum ButtonType { NoButton = 0, Ok = 1, Cancel = 2, OkCancel = 3, Close = 64 };
} // namespace DialogButton

// Styled dialog of the widget set: a QDialog with a help button for its help page (the window
// file path), whose click raises helpClicked with that page.
class Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr, const QString& helpPage = QString());

    void setWindowFilePath(const QString& helpPage);
    // Caption of the help button ("Hilfe" unless set).
    void setHelpButtonDynamicText(const QString& text);
    QPushButton* helpButton() const { return m_help; }

signals:
    void helpClicked(const QString& helpPage);

protected:
    QPushButton* m_help;
};

} // namespace QOR
