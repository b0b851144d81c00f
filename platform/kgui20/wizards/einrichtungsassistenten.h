#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// The framework's set-up assistants of the filing and notice service and of the data
// retrieval, and its case-backup restore. Their pages are not part of this build: each says
// so to the user and records that it was asked, with its arguments.
enum KXAEinrichtungStartpoint { KXAEinrichtungStart = 0 };

void startKXAEinrichtung(QWidget* parent, int startpoint);
void startAbrufEinrichtung(QWidget* parent);

class qorRestoreBackupAssistent
{
public:
    // Restores a backup of the case file fallpfad (which it may change); answers whether a
    // backup was restored.
    static bool start(QWidget* parent, int kind, QString& fallpfad);
};

namespace EinrichtungsAssistenten {
// What was started since the last call of clear: "KXA(<startpoint>)", "Abruf",
// "Restore(<kind>,<path>)".
QStringList started();
void clear();
} // namespace EinrichtungsAssistenten
