#pragma once
#include <QPointer>
#include <QWidget>

namespace QorServices {

// No repaints of the widget while the guard lives; the earlier state comes back afterwards.
class ScopedUpdateBlocker
{
public:
    explicit ScopedUpdateBlocker(QWidget* widget) : m_widget(widget), m_was(widget && widget->updatesEnabled())
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~ScopedUpdateBlocker()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(m_was);
    }
    ScopedUpdateBlocker(const ScopedUpdateBlocker&) = delete;
    ScopedUpdateBlocker& operator=(const ScopedUpdateBlocker&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_was;
};

} // namespace QorServices
