#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// The framework's set-up assistants of the dispatch service (KXA: cloud login, then the
// identification of the account with the person's data, prefilled from the open case) and of
// the data retrieval (the main window's action "openvasteinrichtung"; its dialogs in
// abrufeinrichtung.h), and its case-backup restore. Each records that it was asked.
enum KXAEinrichtungStartpoint { KXAEinrichtungStart = 0 };

void startKXAEinrichtung(QWidget* parent, int startpoint);
void startAbrufEinrichtung(QWidget* parent);

class qorRestoreBackupAssistent
{
public:
    // Restores a backup of the case file fallpfad (empty: the active case's file) the user picks,
    // as a new file beside it ("<name> (Sicherung vom dd.MM.yyyy hh-mm).<ext>"), never over the case;
    // fallpfad becomes that file. Answers whether a backup was restored.
    static bool start(QWidget* parent, int kind, QString& fallpfad);
};

namespace EinrichtungsAssistenten {
// What was started since the last call of clear: "KXA(<startpoint>)", "Abruf",
// "Restore(<kind>,<path>)".
QStringList started();
void clear();
void noteStarted(const QString& what);
} // namespace EinrichtungsAssistenten
