#include "bookingstarter.h"

namespace QOR {

bool BookingStarter::closeEditMode()
{
    if (!m_editMode)
        return true;
    if (m_store && !m_store())
        return false;
    m_editMode = false;
    emit editModeClosed();
    return true;
}

} // namespace QOR
