#pragma once
#include "kcore20/casefile/projektindex.h"
#include "kcore20/text/zdate.h"
#include "qorservices512/besitzer.h"
#include <QString>

class Vezave;

// Copies a whole case (data, properties, persons' state) of one slot into another slot; the
// target slot is made when it does not exist. The target has no file of its own.
void KopiereVezavePtr(const ProjektIndex& source, const ProjektIndex& target, bool reserved = true);
// Copies the personal data of person `from` (1 taxpayer, 2 spouse) of source into the place of
// person `to` in target (the same case is allowed); the date is not used here.
void DatendesEheGattenkopieren(Vezave* source, Vezave* target, QorServices::BesitzerType from,
                               QorServices::BesitzerType to, const zDate& since = zDate());
// Deletes the personal data of one person (1 taxpayer, 2 spouse) in a case.
void DatendesEheGattenloeschen(Vezave* vezave, QorServices::BesitzerType person, bool reserved = false);
// Drops the case of a slot and frees the slot (the default slot keeps an empty case).
void DeleteVezavePtr(bool reserved, const ProjektIndex& index);

namespace QOR {
namespace global {
// Copies a file whole or not at all (temporary file beside the target, then rename); with
// failIfExists an existing target is kept and the copy fails. True when the copy is complete.
bool rs_copyFile(const QString& source, const QString& target, bool failIfExists);
} // namespace global
} // namespace QOR
