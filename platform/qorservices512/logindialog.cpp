#include "logindialog.h"
#include "interaction.h"
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace QorServices {

LoginDialog::LoginDialog(QWidget* parent) : m_parent(parent), m_ok(QStringLiteral("OK")), m_cancel(QStringLiteral("Abbrechen")) {}

LoginDialog::~LoginDialog() { wipe(); }

void LoginDialog::wipe()
{
    m_password.fill(QLatin1Char('\0'));
    m_password.clear();
}

int LoginDialog::exec()
{
    wipe();
    Question q;
    q.kind = Question::Password;
    q.title = m_caption;
    q.text = m_intro;
    q.detail = m_passwordLabel;
    q.buttons = QStringList{m_ok, m_cancel};
    q.checkboxText = m_saveText;
    Answer a = Interaction::ask(q, [this] {
        Answer real;
        QDialog d(m_parent);
        d.setWindowTitle(m_caption);
        auto* column = new QVBoxLayout(&d);
        auto* intro = new QLabel(m_intro, &d);
        intro->setWordWrap(true);
        column->addWidget(intro);
        auto* form = new QFormLayout;
        auto* user = new QLineEdit(&d);
        if (m_withUser)
            form->addRow(m_userLabel, user);
        else
            user->hide();
        auto* edit = new QLineEdit(&d);
        edit->setEchoMode(QLineEdit::Password);
        if (m_withPassword)
            form->addRow(m_passwordLabel, edit);
        else
            edit->hide();
        if (!m_hint.isEmpty())
            form->addRow(QString(), new QLabel(m_hint, &d));
        auto* save = new QCheckBox(m_saveText, &d);
        if (!m_saveText.isEmpty())
            form->addRow(QString(), save);
        else
            save->hide();
        column->addLayout(form);
        auto* follow = new QLabel(m_follow, &d);
        follow->setWordWrap(true);
        follow->setOpenExternalLinks(true);
        column->addWidget(follow);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        buttons->button(QDialogButtonBox::Ok)->setText(m_ok);
        buttons->button(QDialogButtonBox::Cancel)->setText(m_cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        column->addWidget(buttons);
        if (d.exec() == QDialog::Accepted) {
            real.button = 0;
            real.text = edit->text();
            real.checked = save->isChecked();
            m_user = user->text();
        }
        edit->clear();
        return real;
    });
    const bool ok = (a.button == 0 || a.button == -1) && !a.text.isEmpty();
    if (ok) {
        m_password = a.text;
        m_save = a.checked;
    }
    a.text.fill(QLatin1Char('\0'));
    return ok ? 1 : 0;
}

} // namespace QorServices
