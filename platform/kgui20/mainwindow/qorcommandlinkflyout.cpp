#include "kgui20/mainwindow/qorcommandlinkflyout.h"
#include "QorSdkGui/iconbutton.h"
#include "QorSdkGui/label.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include <QHash>
#include <QVBoxLayout>

namespace {
QHash<QString, QList<qorCommandLinkFlyout::Link>>& linkFlyoutRegistry()
{
    static QHash<QString, QList<qorCommandLinkFlyout::Link>> r;
    return r;
}
} // namespace

void qorCommandLinkFlyout::registerLinks(const QString& key, const QList<Link>& links) { linkFlyoutRegistry().insert(key, links); }
QList<qorCommandLinkFlyout::Link> qorCommandLinkFlyout::links(const QString& key) { return linkFlyoutRegistry().value(key); }

qorCommandLinkFlyout::qorCommandLinkFlyout(QWidget* anchor, Qt::WindowFlags flags, const QString& key, const QString& text)
    : QOR::Flyout(anchor, anchor ? anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height())) : QPoint(), flags)
    , m_key(key)
{
    auto* layout = new QVBoxLayout(this);
    if (!text.isEmpty())
        layout->addWidget(new QOR::Label(text, this));
    const QList<Link> entries = links(key);
    if (entries.isEmpty())
        layout->addWidget(new QOR::Label(QStringLiteral("Keine Einträge"), this));
    for (const Link& l : entries) {
        auto* b = new QOR::IconButton(0, this);
        b->setText(l.first);
        const QString url = l.second;
        connect(b, &QAbstractButton::clicked, this, [this, url] {
            close();
            rsLinkAction::getSingleInstanz()->link(nullptr, url);
        });
        layout->addWidget(b);
    }
}
