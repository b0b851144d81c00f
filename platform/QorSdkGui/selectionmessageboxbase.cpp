#include "selectionmessageboxbase.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace QOR {

SelectionMessageBoxBase::SelectionMessageBoxBase(QWidget* parent, const QString& title, const QString& text,
                                                 const QString& additionalText, int buttonType, const QString& helpPage)
    : Dialog(parent, helpPage), m_title(new QLabel(title, this)), m_text(new QLabel(text, this)),
      m_additional(new QLabel(additionalText, this)), m_check(new QCheckBox(this)), m_buttons(new QWidget(this)),
      m_standard(new QDialogButtonBox(this))
{
    setWindowTitle(QString(title).remove(QRegularExpression(QStringLiteral("<[^>]+>"))));
    m_title->setObjectName(QStringLiteral("title"));
    m_text->setObjectName(QStringLiteral("text"));
    for (QLabel* l : {m_title, m_text, m_additional}) {
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
    }
    m_text->setOpenExternalLinks(false);
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(m_text, &QLabel::linkActivated, this, &SelectionMessageBoxBase::linkActivated);
    m_additional->setVisible(!additionalText.isEmpty());
    m_check->setVisible(false);

    m_buttons->setObjectName(QStringLiteral("buttonsContainer"));
    auto* buttonsLayout = new QVBoxLayout(m_buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);

    if (buttonType & DialogButton::Ok)
        m_standard->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    if (buttonType & DialogButton::Cancel)
        m_standard->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    if (buttonType & DialogButton::Close)
        m_standard->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(m_standard, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_standard, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addWidget(m_additional);
    layout->addWidget(m_buttons);
    layout->addWidget(m_check);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_help);
    bottom->addStretch();
    bottom->addWidget(m_standard);
    layout->addLayout(bottom);
    // Wrapped texts would otherwise make the box as narrow as its longest word.
    setMinimumWidth(520);
}

QSize SelectionMessageBoxBase::sizeHint() const { return Dialog::sizeHint().expandedTo(QSize(minimumWidth(), 0)); }

void SelectionMessageBoxBase::setCheckBoxVisible(bool visible) { m_check->setVisible(visible); }
void SelectionMessageBoxBase::setCheckBoxText(const QString& text) { m_check->setText(text); }
void SelectionMessageBoxBase::setCheckBoxChecked(bool checked) { m_check->setChecked(checked); }
bool SelectionMessageBoxBase::checkBoxIsChecked() const { return m_check->isChecked(); }
bool SelectionMessageBoxBase::checkBoxShown() const { return !m_check->isHidden(); }
QString SelectionMessageBoxBase::checkBoxText() const { return m_check->text(); }
QString SelectionMessageBoxBase::titleText() const { return m_title->text(); }
QString SelectionMessageBoxBase::text() const { return m_text->text(); }
QString SelectionMessageBoxBase::additionalText() const { return m_additional->text(); }

} // namespace QOR
