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
