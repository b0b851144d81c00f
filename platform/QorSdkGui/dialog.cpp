#include "dialog.h"
#include <QPushButton>

namespace QOR {

Dialog::Dialog(QWidget* parent, const QString& helpPage) : QDialog(parent), m_help(new QPushButton(QStringLiteral("Hilfe"), this))
{
    m_help->setObjectName(QStringLiteral("helpButton"));
    m_help->setAutoDefault(false);
    connect(m_help, &QPushButton::clicked, this, [this]() { emit helpClicked(windowFilePath()); });
    setWindowFilePath(helpPage);
}

void Dialog::setWindowFilePath(const QString& helpPage)
{
    QDialog::setWindowFilePath(helpPage);
    m_help->setVisible(!helpPage.isEmpty());
}

void Dialog::setHelpButtonDynamicText(const QString& text) { m_help->setText(text); }

} // namespace QOR
