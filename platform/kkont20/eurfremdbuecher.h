#pragma once
#include <QString>
#include <functional>

class QSqlDatabase;
class QTemporaryDir;

// The books of another file: an EÜR case file carries them as its part "konten", a books database
// is them. Read-only; the file itself is never changed.
namespace EurFremdBuecher {

// The books database of path: path itself, or the case file's books copied into scratch (private);
// empty when path is neither a case file with books nor a file at all.
QString datei(const QString& path, const QTemporaryDir& scratch);

// Opens the books of path read-only and hands them to take with their year (setting "Jahr"). Books
// that cannot be read or are of another year than year refuse the file, and so does take (its
// reason in why). Answers take's result, -1 when refused (error names the file and the reason).
int mit(const QString& path, int year, QString& error,
        const std::function<int(QSqlDatabase& books, int booksYear, QString& why)>& take);

} // namespace EurFremdBuecher
