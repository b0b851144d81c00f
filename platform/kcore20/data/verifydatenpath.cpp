#include "kcore20/data/verifydatenpath.h"
#include "kcore20/data/datenpfad.h"

bool VerifyDatenPath::isAbsolut(const QString& path)
{
    const DatenPfad p = DatenPfad::parse(path.trimmed());
    return p.isValid() && p.hasModule();
}

QString VerifyDatenPath::normalPathSimple(const QString& path)
{
    const DatenPfad p = DatenPfad::parse(path.trimmed());
    return p.isValid() ? p.toString() : path.trimmed();
}
