#include "changepassworddialog.h"
#include "interaction.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace QorServices {

namespace {
QLineEdit* passwordEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

void wipeText(QString& text)
{
    text.fill(QLatin1Char('\0'));
    text.clear();
}
} // namespace

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent)
    : QDialog(parent), m_intro(new QLabel(this)), m_follow(new QLabel(this)), m_error(new QLabel(this)),
      m_old(passwordEdit(this, "altesPasswort")), m_new(passwordEdit(this, "neuesPasswort")), m_repeat(passwordEdit(this, "wiederholung")),
      m_save(new QCheckBox(this))
{
    setObjectName(QStringLiteral("changepassworddialog"));
    auto* column = new QVBoxLayout(this);
    m_intro->setWordWrap(true);
    m_intro->setOpenExternalLinks(true);
    m_intro->hide();
    column->addWidget(m_intro);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bisheriges Passwort"), m_old);
    form->addRow(QStringLiteral("Neues Passwort"), m_new);
    form->addRow(QStringLiteral("Neues Passwort wiederholen"), m_repeat);
    form->addRow(QString(), m_save);
    m_save->hide();
    column->addLayout(form);
    m_error->setObjectName(QStringLiteral("fehler"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    m_follow->setWordWrap(true);
    m_follow->setOpenExternalLinks(true);
    m_follow->hide();
    column->addWidget(m_follow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_ok->setText(QStringLiteral("OK"));
    m_cancel->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::check);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

ChangePasswordDialog::~ChangePasswordDialog()
{
    wipeFields();
    wipeText(m_oldText);
    wipeText(m_newText);
}

void ChangePasswordDialog::setIntroText(const QString& text)
{
    m_intro->setText(text);
    m_intro->setVisible(!text.isEmpty());
}

void ChangePasswordDialog::setFollowText(const QString& text)
{
    m_follow->setText(text);
    m_follow->setVisible(!text.isEmpty());
}

void ChangePasswordDialog::setSavePasswordText(const QString& text)
{
    m_save->setText(text);
    m_save->setVisible(!text.isEmpty());
}

void ChangePasswordDialog::setOkText(const QString& text) { m_ok->setText(text); }
void ChangePasswordDialog::setCancelText(const QString& text) { m_cancel->setText(text); }
bool ChangePasswordDialog::savePassword() const { return !m_save->isHidden() && m_save->isChecked(); }

// The dialog stays open on a wrong entry and says why.
void ChangePasswordDialog::check()
{
    QString why;
    if (m_old->text().isEmpty())
        why = QStringLiteral("Bitte geben Sie das bisherige Passwort ein.");
    else if (m_new->text().isEmpty())
        why = QStringLiteral("Bitte geben Sie ein neues Passwort ein.");
    else if (m_new->text() != m_repeat->text())
        why = QStringLiteral("Die beiden Eingaben des neuen Passworts stimmen nicht überein.");
    m_error->setText(why);
    m_error->setVisible(!why.isEmpty());
    if (why.isEmpty())
        accept();
}

void ChangePasswordDialog::wipeFields()
{
    for (QLineEdit* e : {m_old, m_new, m_repeat}) {
        QString t = e->text();
        wipeText(t);
        e->clear();
    }
}

int ChangePasswordDialog::exec()
{
    wipeText(m_oldText);
    wipeText(m_newText);
    const bool ok = execDialog(this) == QDialog::Accepted && !m_new->text().isEmpty() && m_new->text() == m_repeat->text()
                    && !m_old->text().isEmpty();
    if (ok) {
        m_oldText = m_old->text();
        m_newText = m_new->text();
    }
    wipeFields();
    return ok ? 1 : 0;
}

} // namespace QorServices
