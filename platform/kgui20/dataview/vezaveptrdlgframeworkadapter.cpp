#include "kgui20/dataview/vezaveptrdlgframeworkadapter.h"
#include "kgui20/help/venohelp.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"

QVariant VezavePtrDlgFrameworkAdapter::value(const QString&) const
{
    // Forms of the dialog framework are not part of this build; no element reads through here yet.
    return QVariant();
}

bool VezavePtrDlgFrameworkAdapter::setValue(const QString&, const QVariant&)
{
    return false;
}

void DialogFrameworkSystemImpl::onLink(const QObject*, const QString& url, const QString&)
{
    m_links << url;
    // A help link opens its page in the help window; the main window picks the help file.
    static const QString helpScheme = QStringLiteral("help:///");
    if (!url.startsWith(helpScheme))
        return;
    const QString page = url.mid(helpScheme.size());
    QObject* main = rs_getCommonMainWindow();
    if (!main || !QMetaObject::invokeMethod(main, "showHelp", Q_ARG(QString, page)))
        QOR::VenoHelp::call(QString(), 2, page);
}
