#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "kcore20/options/rsoptionsglobal.h"
#include <QApplication>
#include <QDesktopWidget>
#include <QScreen>
#include <QWidget>

namespace {
const QString Section = QStringLiteral("WindowGeometry");
QList<int>& processed()
{
    static QList<int> list;
    return list;
}
} // namespace

void rsProfileChangeAction::processAction()
{
    processed() << m_actions;
    m_actions.clear();
}

QList<int> rsProfileChangeAction::processedActions() { return processed(); }
void rsProfileChangeAction::clearProcessedActions() { processed().clear(); }

void rsProfileChangeAction::saveWidgetGeometry(const QWidget* widget, const QString& key)
{
    if (!widget || key.isEmpty())
        return;
    rsOptionsGlobal::getInstance()->updateOptionData(key, Section, QString::fromLatin1(widget->saveGeometry().toBase64()));
}

bool rsProfileChangeAction::hasWidgetGeometry(const QString& key)
{
    return rsOptionsGlobal::getInstance()->hasOption(key, Section);
}

bool rsProfileChangeAction::restoreWidgetGeometry(QWidget* widget, const QString& key, const rsPlacement& fallback)
{
    if (!widget)
        return false;
    const QByteArray stored =
        QByteArray::fromBase64(rsOptionsGlobal::getInstance()->getOptionString(key, Section).toLatin1());
    if (!stored.isEmpty() && widget->restoreGeometry(stored))
        return true;
    place(widget, fallback);
    return false;
}

QRect rsProfileChangeAction::getStoredWidgetGeometry(const QString& key)
{
    const QByteArray stored =
        QByteArray::fromBase64(rsOptionsGlobal::getInstance()->getOptionString(key, Section).toLatin1());
    QWidget probe;
    if (stored.isEmpty() || !probe.restoreGeometry(stored))
        return QRect();
    return probe.geometry();
}

void rsProfileChangeAction::place(QWidget* widget, const rsPlacement& fallback)
{
    if (!widget)
        return;
    QSize size = fallback.size().isValid() ? fallback.size() : widget->sizeHint();
    size = size.expandedTo(widget->minimumSize());
    widget->resize(size);
    QPoint pos = fallback.pos();
    if (fallback.centre() != 0) {
        QRect area;
        const QWidget* parent = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
        if (fallback.centre() == 2 && parent && parent->isVisible())
            area = parent->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (area.isValid())
            pos = area.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    widget->move(pos);
    if (fallback.state() != Qt::WindowNoState)
        widget->setWindowState(fallback.state());
}
