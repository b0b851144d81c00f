#pragma once
#include <QString>

class QWidget;

namespace QOR {

// The framework's small login dialog: a login field, a masked password field and the choice to
// keep the password. Runs through the interaction seam (a test works the dialog: the line edits
// "login" and "password", the check box "save").
class SimpleLoginDialog
{
public:
    // 0 when the user confirmed (login, password and save choice then hold the entries), else 1
    // and nothing changed. fixed: the login label stays as given.
    static int getLogin(QWidget* parent, QString& login, QString& password, bool& save, bool fixed, const QString& title,
                        const QString& loginLabel, const QString& text);
};

} // namespace QOR
