#include "gef0001_.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

namespace {
const rsAddDatenBaseBuildList reg("Gef0001_", [] { return new Gef0001_; });
}

QString Gef0001_::getFilename() const
{
    const QString name = getValue(QStringLiteral("gef1_Bezeichnung")).getText().trimmed();
    return name.isEmpty() ? getValue(QStringLiteral("gef1_StNr")).getText().trimmed() : name;
}
