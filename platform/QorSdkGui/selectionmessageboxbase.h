#pragma once
#include "dialog.h"
#include <QSize>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QLabel;

namespace QOR {

// Frame of the choice message box: title, text (with links), an optional additional text and
// check box, a container for the choice buttons, the help button and the standard buttons.
class SelectionMessageBoxBase : public Dialog
{
    Q_OBJECT
public:
    // One choice button as the caller describes it.
    struct ButtonBase
    {
        QString iconName;
        QSize iconSize;
        QString title;
        QString description;
        QString note;

        ButtonBase() = default;
        ButtonBase(const QString& iconName, const QSize& iconSize, const QString& title,
                   const QString& description = QString(), const QString& note = QString())
            : iconName(iconName), iconSize(iconSize), title(title), description(description), note(note)
        {
        }
    };

    SelectionMessageBoxBase(QWidget* parent, const QString& title, const QString& text, const QString& additionalText,
                            int buttonType, const QString& helpPage);

    // At least the box's minimum width, so that its height is reckoned for the width it gets.
    QSize sizeHint() const override;

    QWidget* buttonsContainer() const { return m_buttons; }
    void setCheckBoxVisible(bool visible);
    void setCheckBoxText(const QString& text);
    void setCheckBoxChecked(bool checked);
    bool checkBoxIsChecked() const;
    // The check box is part of the box (shown with it), and its text.
    bool checkBoxShown() const;
    QString checkBoxText() const;

    QString titleText() const;
    QString text() const;
    QString additionalText() const;
    QDialogButtonBox* standardButtons() const { return m_standard; }

signals:
    void linkActivated(const QString& link);

private:
    QLabel* m_title;
    QLabel* m_text;
    QLabel* m_additional;
    QCheckBox* m_check;
    QWidget* m_buttons;
    QDialogButtonBox* m_standard;
};

} // namespace QOR
