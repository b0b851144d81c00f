#pragma once
#include <QString>

class QWidget;

namespace QorServices {

// Asks for access data (here: a PIN) with an intro and a follow text. The password stays in
// this object only; wipe() overwrites it and the destructor wipes it too.
class LoginDialog
{
public:
    explicit LoginDialog(QWidget* parent);
    ~LoginDialog();
    void setCaption(const QString& caption) { m_caption = caption; }
    void setIntroText(const QString& text) { m_intro = text; }
    void setFollowText(const QString& text) { m_follow = text; }
    void setOkText(const QString& text) { m_ok = text; }
    void setUserNameVisible(bool on) { m_withUser = on; }
    void setPasswordLabel(const QString& label) { m_passwordLabel = label; }
    void setUserNameLabel(const QString& label) { m_userLabel = label; }
    void setPasswordVisible(bool on) { m_withPassword = on; }
    void setCancelText(const QString& text) { m_cancel = text; }
    // The check box that offers to keep the password (none while empty) and a hint line.
    void setSavePasswordText(const QString& text) { m_saveText = text; }
    void setPasswordHint(const QString& text) { m_hint = text; }
    // The help page of the dialog's help button.
    void setWindowFilePath(const QString& helpPage) { m_help = helpPage; }
    QString windowFilePath() const { return m_help; }
    QString userName() const { return m_user; }
    bool savePassword() const { return m_save; }
    QString caption() const { return m_caption; }
    // 1 when the user confirmed with a password, else 0.
    int exec();
    QString password() const { return m_password; }
    void wipe();

private:
    QWidget* m_parent;
    QString m_caption, m_intro, m_follow, m_ok, m_passwordLabel;
    QString m_userLabel, m_cancel, m_saveText, m_hint, m_help, m_user;
    bool m_withUser = true;
    bool m_withPassword = true;
    bool m_save = false;
    QString m_password;
};

} // namespace QorServices
