#include "kgui20/mainwindow/rsdevcmdwindow.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<rsDevCmdWindow::Command>& devCommandRegistry()
{
    static QList<rsDevCmdWindow::Command> r;
    return r;
}
} // namespace

void rsDevCmdWindow::registerCommand(const QString& caption, const QByteArray& slot)
{
    for (const Command& c : devCommandRegistry())
        if (c.slot == slot)
            return;
    devCommandRegistry() << Command{caption, slot};
}

QList<rsDevCmdWindow::Command> rsDevCmdWindow::commands() { return devCommandRegistry(); }

rsDevCmdWindow::rsDevCmdWindow(QObject* target, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_target(target), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Entwickler-Befehle"));
    setObjectName(QStringLiteral("DevCmdWin"));
    for (const Command& c : devCommandRegistry())
        m_list->addItem(c.caption);
    auto* runButton = new QPushButton(QStringLiteral("Ausführen"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(runButton);
    layout->addLayout(buttons);
    connect(runButton, &QPushButton::clicked, this, [this] { run(m_list->currentRow()); });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { run(m_list->row(item)); });
    resize(320, 360);
}

bool rsDevCmdWindow::run(int row)
{
    const QList<Command> all = devCommandRegistry();
    if (!m_target || row < 0 || row >= all.size())
        return false;
    return QMetaObject::invokeMethod(m_target, all.at(row).slot.constData());
}
