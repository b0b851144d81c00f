#include "kcore20/data/aa_.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include <QUuid>

QString Aa_::generateUserFallId(QorServices::BesitzerType owner)
{
    const bool spouse = owner == QorServices::BesitzerEhegatte;
    DatenBase* person = !m_area ? nullptr : m_area->GetDB(spouse ? QStringLiteral("Aa0006_") : QStringLiteral("Aa0001_"));
    if (!person)
        return QString();
    const QString field = spouse ? QStringLiteral("aa6_UserFallId") : QStringLiteral("aa1_UserFallId");
    QString id = person->getValue(field).getText();
    if (id.isEmpty()) {
        id = QStringLiteral("%1-%2")
                 .arg(QOR::global::GetGlobal()->getVezavejahr_4(0))
                 .arg(QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper());
        person->setValue(field, DatenTyp(id));
    }
    return id;
}

namespace {
// The e-TIN: four letters of the surname, two of the first name (filled with X), the year of
// birth in two digits, the month as letter A-L and the day.
QString eTin(const QString& first, const QString& last, const zDate& born)
{
    auto letters = [](const QString& t, int n) {
        QString out;
        for (const QChar c : t.toUpper())
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z') && out.size() < n)
                out += c;
        return out.leftJustified(n, QLatin1Char('X'));
    };
    if (last.isEmpty() || born.isBad())
        return QString();
    return letters(last, 4) + letters(first, 2) + QString::number(born.year() % 100).rightJustified(2, QLatin1Char('0')) +
           QChar('A' + born.month() - 1) + QString::number(born.day()).rightJustified(2, QLatin1Char('0'));
}
} // namespace

Variable* Aa_::getVar(const QString& name, const QString& path, bool create)
{
    if (!m_area)
        return nullptr;
    DatenBase* e = path.isEmpty() ? m_area : m_area->GetDB(path, !create, create, true);
    if (!e)
        return nullptr;
    for (int i = 0; i < 2; ++i) {
        if (name != QStringLiteral("aa_Abgabe_ETin[%1]").arg(i))
            continue;
        const QString p = i == 0 ? QStringLiteral("Aa0001_") : QStringLiteral("Aa0006_");
        const QString f = i == 0 ? QStringLiteral("aa1_") : QStringLiteral("aa6_");
        const DatenBase* person = m_area->GetDB(p, true, false, true);
        const QString t = person ? eTin(person->getValue(f + QStringLiteral("Vorname")).getText(),
                                        person->getValue(PersonenList::fieldName(i, QStringLiteral("Nachname"))).getText(),
                                        person->getValue(f + QStringLiteral("Geburtsdatum")).toDate())
                                 : QString();
        // Derived, so setting it is no change of the case.
        m_area->vars().set(name, DatenTyp(t));
    }
    return e->vars().find(name);
}
