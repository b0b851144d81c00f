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
    QString caption() const { return m_caption; }
    // 1 when the user confirmed with a password, else 0.
    int exec();
    QString password() const { return m_password; }
    void wipe();

private:
    QWidget* m_parent;
    QString m_caption, m_intro, m_follow, m_ok, m_passwordLabel;
    bool m_withUser = true;
    QString m_password;
};

} // namespace QorServices
