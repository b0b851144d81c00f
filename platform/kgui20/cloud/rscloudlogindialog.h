#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QWidget;

// One field of the login (user name or password), centred on its owner window with the focus
// in the field.
class rsCloudLoginPrompt : public QDialog
{
public:
    // withCreate: a button "Neues Konto anlegen" beside "Anmelden", which ends the prompt with CreateAccount.
    enum { CreateAccount = 2 };
    // okText: the caption of the button that goes on ("Anmelden" when empty).
    rsCloudLoginPrompt(QWidget* parent, const QString& prompt, bool password, const QString& checkboxText, bool withCreate = false,
                       const QString& okText = QString());
    QLineEdit* field() const { return m_field; }
    QCheckBox* checkBox() const { return m_box; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
    QCheckBox* m_box = nullptr;
};

// Login to the cloud account. Asks for name and password through the interaction seam; a
// refused login is shown with the service's title and text. The password is handed to the
// service and forgotten.
class rsCloudLoginDialog
{
public:
    // widgetType: the framework's form of the dialog (1 the login box of a cloud case, 16 the
    // prompt at program start, which can turn itself off).
    explicit rsCloudLoginDialog(QWidget* parent = nullptr, int widgetType = 0);
    // The user name shown; editable false: only the password is asked for.
    void preSetUsername(const QString& name, bool editable);
    void setWindowModality(int) {}
    // 1 when the account is logged in afterwards, 0 when the user gave up or the login failed.
    int exec();

    // function: 2 banking, 3 receipt box (QOR::AutomaticAccounts::Function).
    static void showIfNeed(QWidget* parent, int function);
    // The cloud interface can be used: the service answers. Otherwise the reason is shown
    // (unless silent) and the answer is false.
    static bool checkCloudApi(QWidget* parent, bool silent);

private:
    // A new local account for the name, then logged in; 1 on success.
    int createAccount(const QString& name);
    QWidget* m_parent;
    QString m_name;
    bool m_editable = true;
    int m_widgetType = 0;
};
