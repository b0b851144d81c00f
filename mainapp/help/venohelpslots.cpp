// The program help: a topic by number, or a page whose folder chooses the help file.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/help/venohelp.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"

void rsDroMainWindow::showHelp(int topic)
{
    if (topic != 1606) {
        rs_venoHelp(this, topic, QOR::Project::getCurrentModi());
        return;
    }
    // Help on the current work: the open dialog answers it, else the window's own command.
    if (zWinDialog* top = GetFensterStack(1)->GetTop())
        QOR::global::PostQtWmCommand(903, 0L, top);
    else
        QOR::global::PostQtWmCommand(1605, 0L, this);
}

void rsDroMainWindow::showHelp(QString page)
{
    QString file;
    QString target = page;
    if (page.contains(QLatin1Char(';'))) {
        const QStringList parts = page.split(QLatin1Char(';'));
        file = parts.value(0);
        target = parts.value(1);
    } else {
        struct Prefix
        {
            const char* folder;
            int id;
        };
        static const Prefix prefixes[] = {{"gesetze/", 1617}, {"urteile/", 1637}, {"verwaltungsanweisungen/", 1639}, {"bfh/", 1657}};
        bool found = false;
        for (const Prefix& p : prefixes)
            if (page.startsWith(QLatin1String(p.folder))) {
                file = QOR::VenoHelp::getHelpFileName(p.id, ~0UL);
                found = true;
                break;
            }
        if (!found)
            file = QOR::global::GetGlobal()->getfachhilf_hlp();
    }
    QOR::VenoHelp::call(file, 2, target);
}
