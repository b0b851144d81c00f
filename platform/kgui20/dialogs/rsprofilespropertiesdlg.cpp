#include "kgui20/dialogs/rsprofilespropertiesdlg.h"

namespace {
rsProfilesPropertiesDlg::Start g_last;
int g_count = 0;
} // namespace

void rsProfilesPropertiesDlg::start(QWidget*, const QString& page, Qt::WindowFlags flags)
{
    g_last = {page, flags};
    ++g_count;
}
rsProfilesPropertiesDlg::Start rsProfilesPropertiesDlg::lastStart() { return g_last; }
int rsProfilesPropertiesDlg::startCount() { return g_count; }
