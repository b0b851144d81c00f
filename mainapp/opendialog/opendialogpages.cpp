#include "opendialogpages.h"
#include "mainapp/rsdromainwindow.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/overviewbutton.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dataview/verwaltung.h"
#include <QMetaObject>

namespace OpenDialogPages {

QOR::Label* caption(const QString& text, QWidget* page, int indent)
{
    auto* label = new QOR::Label(text, page);
    label->setFont(QOR::Font::normal(8));
    label->setIndent(indent);
    return label;
}

QOR::OverviewButton* bigButton(QWidget* page, const QString& title, const QString& icon)
{
    auto* button = new QOR::OverviewButton(page, 0);
    button->setTitle(title);
    button->setIcon(icon, QSize(24, 24));
    button->setAccessory(QStringLiteral("ICON_BIGBUTTONARROW_RIGHT"), QSize(12, 24));
    return button;
}

rsDroMainWindow* mainWindow() { return dynamic_cast<rsDroMainWindow*>(rs_getCommonMainWindow()); }

QWidget* mainWidget()
{
    rsCommonApplication* app = rsCommonApplication::instance();
    if (app && app->commonMainWidget())
        return app->commonMainWidget();
    return rs_getCommonMainWindow();
}

void closeDialogStack()
{
    if (Verwaltung* stack = GetFensterStack(1))
        stack->KillAll();
}

void handleModiSelection(QObject* main, PROGRAM_MODE mode, unsigned long command, Qt::ConnectionType how)
{
    QMetaObject::invokeMethod(main, "slotHandleModiSelection", how, Q_ARG(PROGRAM_MODE, mode),
                              Q_ARG(ulong, command), Q_ARG(QString, QStringLiteral("NOTAVAILABLE")));
}

void setPrivateOption(const QString& key, const QVariant& value)
{
    rsOptionsGlobal::getInstance()->updateOptionData(key, QStringLiteral("Private"), value);
}

void writeLastProject(const QString& path)
{
    if (rsCommonMainWindow* main = rs_getCommonMainWindow())
        if (VenoIni* ini = main->getIniPtr())
            ini->writeString(VenoIni::mainSection(), QStringLiteral("LastProject"), path);
}

} // namespace OpenDialogPages
