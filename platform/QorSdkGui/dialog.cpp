/*
 * Provides a dialog with a help button and, on request, a frame of title bar, content and action
 * bar. The first call that hands over buttons, content or an extra widget builds the frame; until
 * then the window title and the title bar flag hold what was asked for, and the frame picks them
 * up. The help button exists from construction and moves into the action bar once there is one.
 */
#include "dialog.h"
#include "label.h"
#include <QFrame>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace QOR {

Dialog::Dialog(QWidget* parent, const QString& helpPage) : QDialog(parent), m_help(new QPushButton(QStringLiteral("Hilfe"), this))
{
    m_help->setObjectName(QStringLiteral("helpButton"));
    // Push buttons in a dialog are auto-default, so without this the Enter key could open the
    // help.
    m_help->setAutoDefault(false);
    // The page is read at the click, so a later setWindowFilePath is honoured.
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
    m_titleFrame = new QFrame(this);
    m_titleFrame->setObjectName(QStringLiteral("frameTitleBar"));
    auto* titleLayout = new QHBoxLayout(m_titleFrame);
    titleLayout->setContentsMargins(15, 6, 15, 6);
    m_title = new Label(m_titleFrame);
    m_title->setObjectName(QStringLiteral("title"));
    titleLayout->addWidget(m_title, 1);
    // Takes over a title set before the frame existed; later ones arrive through setWindowTitle.
    m_title->setText(windowTitle());
    m_titleFrame->setVisible(m_frameTitle);
    m_frame->addWidget(m_titleFrame);
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("frameActionBar"));
    bar->setFixedHeight(actionBarHeight());
    m_actionBar = new QHBoxLayout(bar);
    m_actionBar->setContentsMargins(10, 0, 10, 0);
    m_actionBar->addWidget(m_help);
    m_frame->addWidget(bar);
}

void Dialog::setButtons(int buttons, int defaultButton, int)
{
    ensureFrameLayout();
    // Brings one button in line with the flags: deletes it, creates it or keeps the existing one.
    // b refers to the member, so a deleted button leaves null there, which button() then returns.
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
        // setButtons may run again on a kept button; the unique connection stops one click from
        // calling accept twice.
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
    // The dialog owns its content. Deferred deletion lets a handler of the old content ask for its
    // own replacement.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    // Index 1 lies between title bar and action bar; stretch 1 gives the content the spare height.
    if (content)
        m_frame->insertWidget(1, content, 1, alignment);
}

void Dialog::setExtraActionBarWidget(QWidget* widget)
{
    ensureFrameLayout();
    if (m_extra)
        m_extra->deleteLater();
    m_extra = widget;
    // Placed right after the help button; its stretch pushes OK and Cancel to the right edge.
    if (widget)
        m_actionBar->insertWidget(1, widget, 1);
}

void Dialog::enableCloseButton(bool on) { setWindowFlag(Qt::WindowCloseButtonHint, on); }

void Dialog::enableResize(bool on)
{
    m_resize = on;
    if (on) {
        // Lifts the limits that setFixedSize set in the other branch, which freezes the size at
        // the moment of the call.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizeGripEnabled(true);
    } else {
        setSizeGripEnabled(false);
        setFixedSize(size());
    }
}

void Dialog::enableMaximizeButton(bool on) { setWindowFlag(Qt::WindowMaximizeButtonHint, on); }

void Dialog::setWindowTitle(const QString& title)
{
    QDialog::setWindowTitle(title);
    if (m_title)
        m_title->setText(title);
}

void Dialog::setFrameTitleBarVisible(bool on)
{
    m_frameTitle = on;
    if (m_titleFrame)
        m_titleFrame->setVisible(on);
}

void Dialog::setTitleBarVisible(bool on) { setWindowFlag(Qt::FramelessWindowHint, !on); }

int Dialog::actionBarHeight() const { return 48; }

int Dialog::titleBarHeight() const
{
    // A frameless window has no system title bar, hence 0.
    return windowFlags().testFlag(Qt::FramelessWindowHint) ? 0 : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
}

} // namespace QOR
