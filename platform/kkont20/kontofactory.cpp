#include "kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kgui20/mainwindow/rsstatusinfo.h"
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
bool& active()
{
    static bool a = false;
    return a;
}
} // namespace

namespace {
// The status bar of the EÜR mode: the profit of the books' year, the same sheet the gauge and the
// closing show; read again only when the books changed.
QString eurStatusText()
{
    KontoGlobal* k = KontoGlobal::forCase(ProjektIndex::activeIndex());
    if (!k || !k->isOpen() || k->getJahr() < 1900)
        return QString();
    struct Cache
    {
        QString connection;
        qint64 changes = -1;
        int year = 0;
        QString text;
    };
    static Cache cache;
    const QString connection = k->GetDBConnect_Ptr()->connectionName() + QLatin1Char('|') + k->GetDBConnect_Ptr()->databaseName();
    QSqlQuery q(*k->GetDBConnect_Ptr());
    const qint64 changes = q.exec(QStringLiteral("SELECT total_changes()")) && q.next() ? q.value(0).toLongLong() : -1;
    const int year = k->getJahr();
    if (cache.connection == connection && cache.changes == changes && cache.year == year)
        return cache.text;
    const EurGewinn::Blatt b = k->gewinnBlatt();
    auto euro = [](qint64 cents) { return EuroType::fromCent(cents).getText() + QStringLiteral(" €"); };
    QString text;
    if (!b.ok)
        text = QStringLiteral("EÜR %1: kein Ergebnis – %2").arg(year).arg(b.fehler.value(0));
    else
        text = QStringLiteral("EÜR %1: Betriebseinnahmen %2   Betriebsausgaben %3   %4 %5")
                   .arg(year)
                   .arg(euro(b.einnahmen), euro(b.ausgaben), b.gewinn < 0 ? QStringLiteral("Verlust") : QStringLiteral("Gewinn"),
                        euro(b.gewinn < 0 ? -b.gewinn : b.gewinn));
    cache = Cache{connection, changes, year, text};
    return text;
}
} // namespace

void KontoFactory::activateInstance()
{
    active() = true;
    rsStatusInfo::setModeText(0x200, eurStatusText);
}
void KontoFactory::deactivateInstance()
{
    active() = false;
    rsStatusInfo::setModeText(0x200, nullptr);
}
bool KontoFactory::isActive() { return active(); }

namespace {
KontoGlobal*& activeKontoRef()
{
    static KontoGlobal* k = nullptr;
    return k;
}
} // namespace

KontoGlobal* KontoFactory::activeKonto()
{
    if (activeKontoRef())
        return activeKontoRef();
    // Without books set from outside, the books of the active case.
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    return konto && konto->isOpen() ? konto : nullptr;
}
void KontoFactory::setActiveKonto(KontoGlobal* konto) { activeKontoRef() = konto; }
void KontoFactory::forgetKonto(const KontoGlobal* konto)
{
    if (activeKontoRef() == konto)
        activeKontoRef() = nullptr;
}
