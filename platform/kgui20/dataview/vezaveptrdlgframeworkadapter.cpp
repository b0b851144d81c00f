#include "kgui20/dataview/vezaveptrdlgframeworkadapter.h"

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
}
