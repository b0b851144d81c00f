#pragma once
#include "QorSdkGui/flyout.h"
#include <QList>
#include <QPair>

// A flyout that lists the command links registered under a key; a click hands the link to the
// link dispatcher and closes the flyout.
class qorCommandLinkFlyout : public QOR::Flyout
{
    Q_OBJECT
public:
    using Link = QPair<QString, QString>;   // caption, link
    qorCommandLinkFlyout(QWidget* anchor, Qt::WindowFlags flags, const QString& key, const QString& text);
    QString key() const { return m_key; }
    static void registerLinks(const QString& key, const QList<Link>& links);
    static QList<Link> links(const QString& key);

private:
    QString m_key;
};
