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
inline QString OK() { return QStringLiteral("OK"); }
inline QString Weiter() { return QStringLiteral("Weiter"); }
inline QString Anmelden() { return QStringLiteral("Anmelden"); }
inline QString Speichern() { return QStringLiteral("Speichern"); }
inline QString Uebernehmen() { return QStringLiteral("Übernehmen"); }
inline QString Fertig() { return QStringLiteral("Fertig"); }
inline QString BrelquistEinrichten() { return QStringLiteral("Brelquist einrichten"); }
inline QString AllesEinblenden() { return QStringLiteral("Alle einblenden"); }
inline QString AllesAusblenden() { return QStringLiteral("Alle ausblenden"); }
inline QString AllesAuswaehlen() { return QStringLiteral("Alle auswählen"); }
inline QString AllesAbwaehlen() { return QStringLiteral("Alle abwählen"); }
inline QString BelegeHinzufuegen() { return QStringLiteral("Belege hinzufügen"); }
inline QString Aktualisieren() { return QStringLiteral("Aktualisieren"); }
inline QString ZurEingabemaske() { return QStringLiteral("Zur Eingabemaske"); }
inline QString Zurueck() { return QStringLiteral("Zurück"); }
inline QString WeiterOhnePruefung() { return QStringLiteral("Weiter ohne Prüfung"); }
inline QString WeiterEinspruchEinlegen() { return QStringLiteral("Weiter: Einspruch einlegen"); }
inline QString WeiterZuPruefungAbschliessen() { return QStringLiteral("Weiter: Prüfung abschließen"); }
inline QString DetailsAnzeigen() { return QStringLiteral("Details anzeigen"); }
inline QString DetailsAusblenden() { return QStringLiteral("Details ausblenden"); }
inline QString Drucken() { return QStringLiteral("Drucken"); }
inline QString WeiterEinspruchVersenden() { return QStringLiteral("Weiter: Einspruch versenden"); }
inline QString JetztDrucken() { return QStringLiteral("Jetzt drucken"); }
inline QString JetztEmail() { return QStringLiteral("Jetzt E-Mail erstellen"); }
inline QString JetztSenden() { return QStringLiteral("Jetzt senden"); }
inline QString JetztTestversand() { return QStringLiteral("Jetzt Testversand"); }
inline QString Druckereigenschaften() { return QStringLiteral("Druckereigenschaften"); }
inline QString Auswaehlen() { return QStringLiteral("Auswählen"); }
inline QString NeuAnlegen() { return QStringLiteral("Neu anlegen"); }
inline QString PasswortEntfernen() { return QStringLiteral("Passwort entfernen"); }
inline QString PasswortAendern() { return QStringLiteral("Passwort ändern"); }
} // namespace KnownButtonStrings

} // namespace QOR
