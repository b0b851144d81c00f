#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A part of a case that lives in a database of its own while the case is open (the EÜR books,
// the logbook). The case file carries a copy of each part: written with the case and handed back
// to the part when the case is loaded. A part registers once for the run.
class CasePart
{
public:
    virtual ~CasePart() = default;
    // The part's name in the case file.
    virtual QString partName() const = 0;
    // The case of slot was replaced: by a new case, or by a loaded one (stored: the file's copy of
    // this part, null when the file has none).
    virtual void caseReplaced(int slot, const QByteArray* stored) = 0;
    // The slot goes away with its case.
    virtual void slotReleased(int slot) = 0;
    // The part's content for the case file of slot, empty when the case has none of it; false
    // with a reason when it cannot be read.
    virtual bool content(int slot, QByteArray* out, QString* error) = 0;
    // Changed since it was opened or last marked unchanged.
    virtual bool isModified(int slot) const = 0;
    virtual void setUnmodified(int slot) = 0;
};

namespace CaseParts {
// Registers a part (not owned; it lives for the run) and takes it off again.
void add(CasePart* part);
void remove(CasePart* part);
const QList<CasePart*>& all();

void caseReplaced(int slot, const QHash<QString, QByteArray>* stored);
void slotReleased(int slot);
bool isModified(int slot);
void setUnmodified(int slot);

// The working file of a part of slot: in a private folder (mode 700) below the writable home,
// named for this process, so two running programs never share one. Files of processes that have
// ended are removed on first use.
QString workingFile(int slot, const QString& part);
// Makes path the part's working file: removed, then (stored not null) written whole with the
// stored copy, readable by the user alone; false with a reason.
bool prepareWorkingFile(const QString& path, const QByteArray* stored, QString* error);
// Runs release once when the application object ends (the parts close their databases while the
// database layer still lives; at static destruction it is gone).
void releaseAtApplicationEnd(void (*release)());
// A part's stored copy is a whole SQLite database file.
bool looksLikeDatabase(const QByteArray& bytes);
} // namespace CaseParts
