#pragma once
#include <QLineEdit>
#include <QPointer>

class QToolButton;

// A line edit with an optional delete button; Down hands the keyboard focus to its arrow-key
// target (a list or tree below it), so the user can leave a search field with the arrow keys.
class rsWithArrowKeySupportEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit rsWithArrowKeySupportEdit(QWidget* parent = nullptr);

    void setHasDeleteButton(bool on);
    bool hasDeleteButton() const { return m_deleteButton != nullptr; }
    // The button that clears the text (null until setHasDeleteButton(true)); shown while there is text.
    QToolButton* getDeleteButton() const { return m_deleteButton; }
    void setArrowKeyTarget(QWidget* target) { m_target = target; }
    QWidget* arrowKeyTarget() const { return m_target; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_deleteButton = nullptr;
    QPointer<QWidget> m_target;
};
