#include "aa_.h"
#include "globalinst.h"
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
