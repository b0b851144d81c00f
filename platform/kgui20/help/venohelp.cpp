#include "kgui20/help/venohelp.h"
#include "kgui20/help/rshelpwindow.h"
#include "qorplatformapi512/rslog.h"
#include <QApplication>

namespace {
QList<QOR::VenoHelp::Call>& recorded()
{
    static QList<QOR::VenoHelp::Call> c;
    return c;
}
} // namespace

namespace QOR {
QString VenoHelp::getHelpFileName(int helpId, unsigned long mode)
{
    const QString kind = helpId == 1605 ? QStringLiteral("fachhilfe") : QStringLiteral("hilfe");
    return QStringLiteral("%1_%2.qhc").arg(kind).arg(mode, 0, 16);
}

void VenoHelp::call(const QString& helpFile, int command, const QString& page)
{
    recorded().append(Call{helpFile, command, page});
    rs_logInfo(QStringLiteral("Hilfe: %1 %2 %3").arg(helpFile).arg(command).arg(page));
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (command == 0) {
        if (rsHelpWindow* w = rsHelpWindow::instance(false))
            w->close();
        return;
    }
    rsHelpWindow::instance()->showPage(helpFile, page);
}

VenoHelp* VenoHelp::getInstance()
{
    static VenoHelp help;
    return &help;
}

void VenoHelp::cancelSearch()
{
    recorded().append(Call{QString(), -1, QString()});
    getInstance()->setSearchStopped(true);
}
void VenoHelp::abortNow() { recorded().append(Call{QString(), -2, QString()}); }

QList<VenoHelp::Call> VenoHelp::calls() { return recorded(); }
void VenoHelp::clearCalls() { recorded().clear(); }
} // namespace QOR

void rs_venoHelp(QWidget*, int topic, unsigned long mode)
{
    QOR::VenoHelp::call(QOR::VenoHelp::getHelpFileName(topic, mode), 2, QString::number(topic));
}

QStringList& QOR::VenoHelp::searches()
{
    static QStringList s;
    return s;
}

void QOR::VenoHelp::find(const QString& text, rsSearchResults& results, bool, bool, bool, void*, const QString&)
{
    searches() << text;
    results.pages = rsHelpWindow::search(text);
}
