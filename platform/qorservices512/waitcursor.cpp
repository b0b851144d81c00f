#include "waitcursor.h"
#include <QApplication>

namespace QorServices {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

NoOverrideCursor::NoOverrideCursor()
{
    while (const QCursor* c = QApplication::overrideCursor()) {
        m_saved.append(*c);
        QApplication::restoreOverrideCursor();
    }
}

NoOverrideCursor::~NoOverrideCursor()
{
    for (int i = m_saved.size() - 1; i >= 0; --i)
        QApplication::setOverrideCursor(m_saved[i]);
}

} // namespace QorServices

bool rs_isWaitCursor()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

void rs_setWaitCursor()
{
    if (!rs_isWaitCursor())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void rs_unsetWaitCursor()
{
    while (rs_isWaitCursor())
        QGuiApplication::restoreOverrideCursor();
}
