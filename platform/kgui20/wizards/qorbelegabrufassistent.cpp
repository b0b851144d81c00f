#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "kcore20/elster/prt_.h"

namespace {
QList<qorBelegabrufAssistent::ShowAll>& shown()
{
    static QList<qorBelegabrufAssistent::ShowAll> s;
    return s;
}
} // namespace

void qorBelegabrufAssistent::showAllBelege(const QList<qorVaStDaten>& data, const QStringList& names)
{
    ShowAll s;
    s.records = data.size();
    for (const qorVaStDaten& d : data)
        s.belege << d.getBelegNamen();
    s.names = names;
    shown().append(s);
}

QList<qorBelegabrufAssistent::ShowAll> qorBelegabrufAssistent::shownAll() { return shown(); }
void qorBelegabrufAssistent::clearShown() { shown().clear(); }
