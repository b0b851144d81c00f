#include "dialog.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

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

void Dialog::ensureFrameLayout()
{
    if (m_frame)
        return;
    m_frame = new QVBoxLayout(this);
    m_frame->setContentsMargins(0, 0, 0, 0);
    m_frame->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("actionBar"));
    bar->setFixedHeight(actionBarHeight());
    m_actionBar = new QHBoxLayout(bar);
    m_actionBar->setContentsMargins(10, 0, 10, 0);
    m_actionBar->addWidget(m_help);
    m_frame->addWidget(bar);
}

void Dialog::setButtons(int buttons, int defaultButton, int)
{
    ensureFrameLayout();
    auto make = [this](QPushButton*& b, const QString& caption, const char* name, bool wanted) {
        if (!wanted) {
            delete b;
            b = nullptr;
            return;
        }
        if (!b) {
            b = new QPushButton(caption, this);
            b->setObjectName(QLatin1String(name));
            m_actionBar->addWidget(b);
        }
    };
    make(m_ok, QStringLiteral("OK"), "okButton", buttons & DialogButton::Ok);
    make(m_cancel, QStringLiteral("Abbrechen"), "cancelButton", buttons & DialogButton::Cancel);
    if (m_ok) {
        connect(m_ok, &QPushButton::clicked, this, &QDialog::accept, Qt::UniqueConnection);
        m_ok->setDefault(defaultButton == DialogButton::Ok);
    }
    if (m_cancel) {
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject, Qt::UniqueConnection);
        m_cancel->setDefault(defaultButton == DialogButton::Cancel);
    }
}

QPushButton* Dialog::button(DialogButton::ButtonType which) const
{
    return which == DialogButton::Ok ? m_ok : which == DialogButton::Cancel ? m_cancel : nullptr;
}

void Dialog::setContent(QWidget* content, Qt::Alignment alignment)
{
    ensureFrameLayout();
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_frame->insertWidget(0, content, 1, alignment);
}

void Dialog::setExtraActionBarWidget(QWidget* widget)
{
    ensureFrameLayout();
    if (m_extra)
        m_extra->deleteLater();
    m_extra = widget;
    if (widget)
        m_actionBar->insertWidget(1, widget, 1);
}

void Dialog::enableCloseButton(bool on) { setWindowFlag(Qt::WindowCloseButtonHint, on); }

void Dialog::setTitleBarVisible(bool on) { setWindowFlag(Qt::FramelessWindowHint, !on); }

int Dialog::actionBarHeight() const { return 48; }

int Dialog::titleBarHeight() const
{
    return windowFlags().testFlag(Qt::FramelessWindowHint) ? 0 : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

} // namespace QOR
