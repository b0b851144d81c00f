/*
 * Builds a login form on the stack, prefills it from the caller's references and runs it through
 * QorServices::execDialog. The same references carry the defaults in and the entries out, and they
 * are written only after the dialog was accepted. The child widgets belong to the dialog, so they
 * can still be read after it has closed and go away when the function returns.
 */
#include "kgui20/dialogs/simplelogindialog.h"
#include "qorservices512/interaction.h"
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace QOR {

int SimpleLoginDialog::getLogin(QWidget* parent, QString& login, QString& password, bool& save, bool fixed,
                                const QString& title, const QString& loginLabel, const QString& text)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("SimpleLoginDialog"));
    d.setWindowTitle(title);
    auto* column = new QVBoxLayout(&d);
    if (!text.isEmpty()) {
        auto* intro = new QLabel(text, &d);
        intro->setWordWrap(true);
        column->addWidget(intro);
    }
    auto* form = new QFormLayout;
    auto* loginEdit = new QLineEdit(login, &d);
    loginEdit->setObjectName(QStringLiteral("login"));
    auto* passwordEdit = new QLineEdit(password, &d);
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    // With fixed set, the given label is used even when it is empty; otherwise an empty label
    // falls back to "Benutzername".
    auto* label = new QLabel(fixed || !loginLabel.isEmpty() ? loginLabel : QStringLiteral("Benutzername"), &d);
    form->addRow(label, loginEdit);
    form->addRow(QStringLiteral("Passwort"), passwordEdit);
    column->addLayout(form);
    auto* keep = new QCheckBox(QStringLiteral("Passwort speichern"), &d);
    keep->setObjectName(QStringLiteral("save"));
    keep->setChecked(save);
    column->addWidget(keep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Anmelden"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    column->addWidget(buttons);
    (loginEdit->text().isEmpty() ? loginEdit : passwordEdit)->setFocus();

    // A result other than Accepted, such as Cancel or Escape, skips the copying and leads to the
    // return value 1.
    const bool confirmed = QorServices::execDialog(&d) == QDialog::Accepted;
    if (confirmed) {
        login = loginEdit->text();
        password = passwordEdit->text();
        save = keep->isChecked();
    }
    // Has to follow the copy above, since clearing first would hand back an empty password. It
    // runs on both paths, so the field is emptied after a cancel too.
    passwordEdit->clear();
    return confirmed ? 0 : 1;
}

} // namespace QOR
