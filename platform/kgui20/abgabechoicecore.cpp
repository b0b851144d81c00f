/*
 * Works out which filing methods an owner may use and keeps that owner's choice in the global
 * options, under a separate key for the spouse. A stored choice is checked against the allowed
 * list each time it is read.
 */
#include "abgabechoicecore.h"
#include "kcore20/rsoptionsglobal.h"
#include "qorkxa.h"

namespace QOR {

namespace {
QString optionKey(QorServices::BesitzerType owner)
{
    return owner == QorServices::BesitzerEhegatte ? QStringLiteral("AbgabeartEhegatte") : QStringLiteral("Abgabeart");
}
} // namespace

AbgabeChoiceCore* AbgabeChoiceCore::instance()
{
    static AbgabeChoiceCore core;
    return &core;
}

QList<AbgabeChoiceCore::AbgabeValueType> AbgabeChoiceCore::getAllowedAbgaben(QorServices::BesitzerType owner) const
{
    QList<AbgabeValueType> allowed{ElsterZertifikat};
    bool a = false, b = false, c = false, d = false, e = false;
    if (qor_isKXAPossible(owner, a, b, c, d, e))
        allowed << KXA;
    allowed << Formular;
    return allowed;
}

AbgabeChoiceCore::AbgabeValueType AbgabeChoiceCore::getActualAbgabe(QorServices::BesitzerType owner) const
{
    // The option may hold a method that is no longer allowed, such as KXA. It then reads back as
    // Auswahl, while the stored value stays untouched.
    const int chosen = rsOptionsGlobal::getInstance()->getOptionInt(optionKey(owner), QStringLiteral("Printer"));
    for (AbgabeValueType v : getAllowedAbgaben(owner))
        if (v == chosen)
            return v;
    return Auswahl;
}

void AbgabeChoiceCore::setActualAbgabe(QorServices::BesitzerType owner, AbgabeValueType value)
{
    rsOptionsGlobal::getInstance()->updateOptionData(optionKey(owner), QStringLiteral("Printer"), int(value));
}

} // namespace QOR
