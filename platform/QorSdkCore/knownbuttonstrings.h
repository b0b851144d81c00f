#pragma once
#include <QString>

namespace QOR {

// Captions of the styled widget set's standard buttons.
namespace KnownButtonStrings {
inline QString JetztExportieren() { return QStringLiteral("Jetzt exportieren"); }
inline QString ZurueckZurEingabe() { return QStringLiteral("Zurück zur Eingabe"); }
inline QString DateienFinden() { return QStringLiteral("Wie finde ich meine Dateien?"); }
inline QString Hilfe() { return QStringLiteral("Hilfe"); }
inline QString Abbrechen() { return QStringLiteral("Abbrechen"); }
} // namespace KnownButtonStrings

} // namespace QOR
