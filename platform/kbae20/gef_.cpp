#include "gef_.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/data/vezave.h"

namespace {
const rsAddDatenBaseBuildList regGef("Gef_[M]", [] { return new Gef_; });
}

void Gef_::processModiChange(bool onLoad)
{
    const int kind = QOR::global::GetGlobal()->getWelcherFreibetrag();
    if (kind != 2 && kind != 3)
        return;
    Vezave* root = dynamic_cast<Vezave*>(this->root());
    const int before = root ? root->SichernNoetig() : 0;
    setValue(QStringLiteral("gef_Feststellungsart"), DatenTyp(QString::number(kind)));
    if (onLoad && root && !before)
        root->ClearSichernNoetig();
}
