#include "logindialog.h"
#include "interaction.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace QorServices {

LoginDialog::LoginDialog(QWidget* parent) : m_parent(parent), m_ok(QStringLiteral("OK")) {}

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
    q.buttons = QStringList{m_ok, QStringLiteral("Abbrechen")};
    Answer a = Interaction::ask(q, [this] {
        Answer real;
        QDialog d(m_parent);
        d.setWindowTitle(m_caption);
        auto* column = new QVBoxLayout(&d);
        auto* intro = new QLabel(m_intro, &d);
        intro->setWordWrap(true);
        column->addWidget(intro);
        auto* form = new QFormLayout;
        auto* edit = new QLineEdit(&d);
        edit->setEchoMode(QLineEdit::Password);
        form->addRow(m_passwordLabel, edit);
        column->addLayout(form);
        auto* follow = new QLabel(m_follow, &d);
        follow->setWordWrap(true);
        follow->setOpenExternalLinks(true);
        column->addWidget(follow);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
        buttons->button(QDialogButtonBox::Ok)->setText(m_ok);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        column->addWidget(buttons);
        if (d.exec() == QDialog::Accepted) {
            real.button = 0;
            real.text = edit->text();
        }
        edit->clear();
        return real;
    });
    const bool ok = (a.button == 0 || a.button == -1) && !a.text.isEmpty();
    if (ok)
        m_password = a.text;
    a.text.fill(QLatin1Char('\0'));
    return ok ? 1 : 0;
}

} // namespace QorServices
