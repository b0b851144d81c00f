#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace QorServices {

// Asks for the old password and the new one twice. The passwords stay in the dialog's fields
// only; they are cleared when it closes and when it is destroyed.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);
    ~ChangePasswordDialog() override;
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    void setIntroText(const QString& text);
    void setFollowText(const QString& text);
    void setSavePasswordText(const QString& text);
    void setOkText(const QString& text);
    void setCancelText(const QString& text);
    void setHelpPage(const QString& page) { setWindowFilePath(page); }
    // Runs the dialog through the interaction seam; 1 when the user confirmed a new password
    // that both entries agree on, else 0.
    int exec() override;
    // The old and the new password of a confirmed dialog (empty otherwise).
    QString oldPassword() const { return m_oldText; }
    QString newPassword() const { return m_newText; }
    bool savePassword() const;

    QLineEdit* oldEdit() const { return m_old; }
    QLineEdit* newEdit() const { return m_new; }
    QLineEdit* repeatEdit() const { return m_repeat; }
    QLabel* errorLabel() const { return m_error; }

private:
    void check();
    void wipeFields();
    QLabel* m_intro;
    QLabel* m_follow;
    QLabel* m_error;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
    QCheckBox* m_save;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_oldText, m_newText;
};

} // namespace QorServices
