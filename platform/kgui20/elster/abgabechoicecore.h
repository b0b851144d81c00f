#pragma once
#include "qorservices512/besitzer.h"
#include <QList>

namespace QOR {

// The filing methods of a return and the one the user chose (options "Abgabeart" and
// "AbgabeartEhegatte" of section "Printer").
class AbgabeChoiceCore
{
public:
    enum AbgabeValueType { Keine = 0, ElsterZertifikat = 1, KXA = 3, Formular = 6, Auswahl = 7 };

    static AbgabeChoiceCore* instance();
    // Every method this program offers, allowed or not.
    QList<AbgabeValueType> getAvailableAbgaben() const { return {ElsterZertifikat, KXA, Formular}; }
    // The user's own choice of method for the owner (stored like any choice).
    void setManualChoice(QorServices::BesitzerType owner, AbgabeValueType value) { setActualAbgabe(owner, value); }
    // ELSTER with a certificate and the printed form always; the dispatch service when possible.
    QList<AbgabeValueType> getAllowedAbgaben(QorServices::BesitzerType owner) const;
    // The chosen method when it is allowed, otherwise Auswahl (still to be chosen).
    AbgabeValueType getActualAbgabe(QorServices::BesitzerType owner) const;
    void setActualAbgabe(QorServices::BesitzerType owner, AbgabeValueType value);
    // Parts of a filing method as the choice shows it.
    enum AbgabeElement { Kein = 0, Icon = 1, Title = 2, Description = 3, Value = 4, Command = 5 };
    // One part of the method valueType (Keine: the method the owner has chosen); html asks for
    // the description with markup.
    QString getAbgabeChoiceElement(QorServices::BesitzerType owner, AbgabeElement element, int valueType, bool html) const;
};

} // namespace QOR
