#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QList>
#include <QString>

class QWidget;

// Where a window goes when no geometry was stored: position, size, window state and how it is
// centred (0 not, 1 on the screen, 2 on the parent window).
class rsPlacement
{
public:
    rsPlacement() = default;
    rsPlacement(const QPoint& pos, const QSize& size, Qt::WindowStates state, int centre)
        : m_pos(pos), m_size(size), m_state(state), m_centre(centre) {}
    QPoint pos() const { return m_pos; }
    QSize size() const { return m_size; }
    Qt::WindowStates state() const { return m_state; }
    int centre() const { return m_centre; }

private:
    QPoint m_pos;
    QSize m_size;
    Qt::WindowStates m_state = Qt::WindowNoState;
    int m_centre = 0;
};

// The per-user layout store of window geometries (options section "WindowGeometry").
class rsProfileChangeAction
{
public:
    static void saveWidgetGeometry(const QWidget* widget, const QString& key);
    // Applies the stored geometry of key, or the default placement; true when one was stored.
    static bool restoreWidgetGeometry(QWidget* widget, const QString& key, const rsPlacement& fallback);
    static bool hasWidgetGeometry(const QString& key);
    // The stored geometry of key (an invalid rectangle when none is stored or it is unreadable).
    static QRect getStoredWidgetGeometry(const QString& key);
    // Gives the widget the size and place of the placement.
    static void place(QWidget* widget, const rsPlacement& placement);

    // Profile change actions: collected, then run together. What an action changes in the
    // user's profile is the profile's; the actions run so far are kept in order.
    void addAction(int action) { m_actions << action; }
    void processAction();
    static QList<int> processedActions();
    static void clearProcessedActions();

private:
    QList<int> m_actions;
};
