/*
 * Works out a German IBAN while the user types. A change in either field runs update(), which
 * hands both texts to the static berechneIban() and shows the result in the label; iban() reads
 * that label back. Incomplete or invalid input leaves the label empty.
 */
#include "kgui20/dialogs/rsibandialog.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

rsIbanDialog::rsIbanDialog(QWidget* parent, bool) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("IBAN-Rechner"));
    auto* form = new QFormLayout(this);
    m_blz = new QLineEdit(this);
    m_konto = new QLineEdit(this);
    m_iban = new QLabel(this);
    m_iban->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Bankleitzahl:"), m_blz);
    form->addRow(QStringLiteral("Kontonummer:"), m_konto);
    form->addRow(QStringLiteral("IBAN:"), m_iban);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_blz, &QLineEdit::textChanged, this, [this] { update(); });
    connect(m_konto, &QLineEdit::textChanged, this, [this] { update(); });
}

QString rsIbanDialog::berechneIban(const QString& blz, const QString& konto)
{
    static const QRegularExpression blzRe(QStringLiteral("^\\d{8}$"));
    static const QRegularExpression kontoRe(QStringLiteral("^\\d{1,10}$"));
    // Spaces are dropped first, so a bank code typed in groups such as "370 400 44" passes the
    // eight-digit check.
    const QString b = QString(blz).remove(QLatin1Char(' '));
    const QString k = QString(konto).remove(QLatin1Char(' '));
    if (!blzRe.match(b).hasMatch() || !kontoRe.match(k).hasMatch())
        return QString();
    const QString bban = b + k.rightJustified(10, QLatin1Char('0'));
    // "DE00" moved behind the account part, letters as numbers (D = 13, E = 14).
    const QString digits = bban + QStringLiteral("131400");
    // The 24-digit number does not fit an int, so the remainder is carried digit by digit; rest
    // stays below 97 throughout.
    int rest = 0;
    for (const QChar c : digits)
        rest = (rest * 10 + c.digitValue()) % 97;
    // Bank code 37040044 and account 532013000 leave rest 9, so check is 89. A rest of 96 gives 2,
    // written "02".
    const int check = 98 - rest;
    return QStringLiteral("DE%1%2").arg(check, 2, 10, QLatin1Char('0')).arg(bban);
}

void rsIbanDialog::setEingaben(const QString& blz, const QString& konto)
{
    // setText emits textChanged when the text differs, so the label follows without a call to
    // update().
    m_blz->setText(blz);
    m_konto->setText(konto);
}

QString rsIbanDialog::iban() const { return m_iban->text(); }

void rsIbanDialog::update()
{
    const QString iban = berechneIban(m_blz->text(), m_konto->text());
    m_iban->setText(iban.isEmpty() ? QString() : iban);
}
