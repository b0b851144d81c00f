#include "kgui20/mainwindow/guihelper.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
QMargins frameOf(const QWidget* w)
{
    if (!w || !w->isVisible())
        return QMargins();
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// Only a shown window knows its frame; the main window's stands in for a window not shown yet.
QMargins expectedFrame(const QWidget* near)
{
    QMargins frame = frameOf(near ? near->window() : nullptr);
    return frame.isNull() ? frameOf(rs_getCommonMainWindow()) : frame;
}

// Once shown, the window knows its own frame: it is fitted again with it.
class FitOnShow : public QObject
{
public:
    explicit FitOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched == parent()) {
            auto* w = static_cast<QWidget*>(watched);
            w->removeEventFilter(this);
            QTimer::singleShot(0, this, [this, w] {
                const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
                if (screen) {
                    const QRect area = screen->availableGeometry().marginsRemoved(frameOf(w));
                    const QRect g = GuiHelper::fitInto(w->geometry(), area);
                    if (g != w->geometry())
                        w->setGeometry(g);
                }
                deleteLater();
            });
        }
        return false;
    }
};

QPoint frameTopLeft(const QRect& inner, const QWidget* near)
{
    const QMargins frame = expectedFrame(near);
    return inner.topLeft() - QPoint(frame.left(), frame.top());
}
} // namespace

QRect GuiHelper::availableArea(const QWidget* near)
{
    const QScreen* screen = near ? near->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return area.marginsRemoved(expectedFrame(near));
}

QRect GuiHelper::fitInto(QRect rect, const QRect& area)
{
    rect.setSize(rect.size().boundedTo(area.size()));
    rect.moveLeft(qBound(area.left(), rect.left(), area.right() - rect.width() + 1));
    rect.moveTop(qBound(area.top(), rect.top(), area.bottom() - rect.height() + 1));
    return rect;
}

void GuiHelper::keepOnScreen(QWidget* window)
{
    if (window && !window->isVisible())
        new FitOnShow(window);
}

void GuiHelper::placeOnScreen(QWidget* window, const QSize& wanted, const QWidget* over)
{
    if (!window)
        return;
    if (!over)
        over = window->parentWidget() ? window->parentWidget()->window() : rs_getCommonMainWindow();
    const QRect area = availableArea(over ? over : window);
    QRect r(QPoint(), wanted.expandedTo(window->minimumSize()));
    r.moveCenter(over && over->isVisible() ? over->window()->geometry().center() : area.center());
    r = fitInto(r, area);
    window->resize(r.size());
    window->move(frameTopLeft(r, over ? over : window));
    if (!window->isVisible())
        new FitOnShow(window);
}

void GuiHelper::placeBesideWork(QWidget* window, const QSize& wanted)
{
    if (!window)
        return;
    auto* main = qobject_cast<QMainWindow*>(rs_getCommonMainWindow());
    const QRect area = availableArea(main ? static_cast<QWidget*>(main) : window);
    QRect r(QPoint(), wanted.expandedTo(window->minimumSize()));
    QWidget* work = main && main->isVisible() ? main->centralWidget() : nullptr;
    if (work && work->isVisible()) {
        const QRect w(work->mapToGlobal(QPoint(0, 0)), work->size());
        r.moveTopRight(w.topRight() + QPoint(-16, 16));
    } else {
        r.moveCenter(area.center());
    }
    r = fitInto(r, area);
    window->resize(r.size());
    window->move(frameTopLeft(r, main ? static_cast<QWidget*>(main) : window));
    if (!window->isVisible())
        new FitOnShow(window);
}
QPoint GuiHelper::getTargetPoint(const QString& controlName)
{
    QWidget* window = rs_getCommonMainWindow();
    if (!window || controlName.isEmpty())
        return QPoint(0, 0);
    for (QWidget* w : window->findChildren<QWidget*>(controlName))
        if (w->isVisible())
            return w->mapToGlobal(w->rect().bottomLeft());
    return QPoint(0, 0);
}

QWidget* GuiHelper::getTargetWidget(const QString& controlName)
{
    QWidget* window = rs_getCommonMainWindow();
    if (!window || controlName.isEmpty())
        return nullptr;
    const QList<QWidget*> found = window->findChildren<QWidget*>(controlName);
    for (QWidget* w : found)
        if (w->isVisible())
            return w;
    return found.value(0);
}
