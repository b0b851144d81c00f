#pragma once
#include <QMetaType>
#include <QString>

// A case kept in the cloud storage, as the cloud account describes it. Beside a local case
// the ".acc" file (case file name + ".acc") holds this description.
struct cloudFile
{
    QString id;
    QString name;
    int year = 0;
    int lockState = 0;
    QString accountName;   // the account the case belongs to
    QString accountId;
    int taxType = 0;
    QString kind;          // "EST", "UST" or "GST"
    QString modified;      // "dd.MM.yyyy | hh:mm Uhr"
    bool forTakeover = false;   // handed over for a data takeover

    // The name shown for the case (the name it has in the cloud).
    QString humanReadableFileName() const { return name; }

    // File name of the local working copy: the id with the extension of the kind.
    QString fileName() const { return idToFileName(id, true, kind); }
    // Name of the local backup copy once the case went back to the cloud: the readable name made
    // safe as a file name, the id and the extension of the kind ("Meine Steuer_17.tl20").
    QString sicherungsFileName() const;
    // Path of the ".acc" file of the local working copy in the cloud-case folder.
    QString accFileName() const;
    // withExtension false: the id alone. Ids that are no plain file name give an empty name.
    static QString idToFileName(const QString& id, bool withExtension, const QString& kind);

    static cloudFile fromAccFile(const QString& path);
    bool writeAccFile(const QString& path) const;
    // Writes the description beside the working copy (accFileName).
    bool saveAsAccFile() const { return writeAccFile(accFileName()); }
    // The cloud holds the case locked for this computer.
    bool isLockedFromMe() const;
    // Kind of the cases of a program mode: "EST" (0x1, 0x4), "UST" (0x80), "GST" (0x100), else empty.
    static QString modiToTaxType(unsigned long mode);
    bool isValid() const { return !accountName.isEmpty(); }
};
Q_DECLARE_METATYPE(cloudFile)
