/*
 * Passes a login in the embedded widget on as the page's own signal and lets the keyboard start
 * it.
 */
#include "cloudloginpage.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include <QGridLayout>
#include <QShortcut>

CloudLoginPage::CloudLoginPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CloudLoginPage"));
    auto* grid = new QGridLayout(this);
    m_login = new rsCloudLoginWidget(2, this);
    grid->addWidget(m_login, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    connect(m_login, &rsCloudLoginWidget::loggedIn, this, &CloudLoginPage::loggedIn);
    // Qt treats the keypad's Enter and the main Return as different keys, so each gets a shortcut.
    // The window context makes them work wherever the focus is while the login widget is visible.
    for (int key : {int(Qt::Key_Enter), int(Qt::Key_Return)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_login);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_login, &rsCloudLoginWidget::anmelden);
    }
}
