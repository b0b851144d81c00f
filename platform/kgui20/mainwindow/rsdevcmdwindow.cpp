#include "kgui20/mainwindow/rsdevcmdwindow.h"
#include "kgui20/mainwindow/rscommands.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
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

void rsDevCmdWindow::registerCommand(const QString& caption, const QByteArray& slot, const QString& group)
{
    for (const Command& c : devCommandRegistry())
        if (c.slot == slot)
            return;
    Command c;
    c.caption = caption;
    c.slot = slot;
    c.group = group;
    devCommandRegistry() << c;
}

QList<rsDevCmdWindow::Command> rsDevCmdWindow::commands()
{
    QList<Command> all = devCommandRegistry();
    for (const rsCommandRow& r : rsCommands::getInstance()->rows()) {
        if (!r.developer || r.slot.isEmpty())
            continue;
        Command c;
        c.caption = r.caption;
        c.slot = r.slot;
        c.group = r.group;
        c.hasArg = r.hasArg;
        c.arg = r.arg;
        all << c;
    }
    return all;
}

rsDevCmdWindow::rsDevCmdWindow(QObject* target, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_target(target), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Entwickler-Befehle"));
    setObjectName(QStringLiteral("DevCmdWin"));
    for (const Command& c : commands())
        m_list->addItem(c.group + QStringLiteral(": ") + c.caption);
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
    const QList<Command> all = commands();
    if (!m_target || row < 0 || row >= all.size())
        return false;
    if (!QOR::global::rs_isDeveloperMode()) {
        rs_logWarning(QStringLiteral("Entwicklerbefehl %1 abgelehnt: nur im Test- oder Entwicklermodus.").arg(QString::fromLatin1(all.at(row).slot)));
        return false;
    }
    const Command& c = all.at(row);
    return c.hasArg ? QMetaObject::invokeMethod(m_target, c.slot.constData(), Q_ARG(int, c.arg))
                    : QMetaObject::invokeMethod(m_target, c.slot.constData());
}
