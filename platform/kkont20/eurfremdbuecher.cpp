#include "eurfremdbuecher.h"
#include "kcore20/casefile/caseparts.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace EurFremdBuecher {

namespace {
// The books an EÜR case file carries (its part "konten"), copied into scratch; empty when path is
// no case file with books.
QString fremdBuecherAusFall(const QString& path, const QTemporaryDir& scratch)
{
    const QString name = QStringLiteral("eurcase-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QByteArray books;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'parts'")) && q.next()
            && q.exec(QStringLiteral("SELECT content FROM parts WHERE name = 'konten'")) && q.next())
            books = q.value(0).toByteArray();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!scratch.isValid() || !CaseParts::looksLikeDatabase(books))
        return QString();
    const QString copy = scratch.filePath(QStringLiteral("konten.sqlite"));
    return QOR::WholeFileWriter::writeAll(copy, books, nullptr, QOR::WholeFileWriter::Access::Private) ? copy : QString();
}
} // namespace

QString datei(const QString& path, const QTemporaryDir& scratch)
{
    if (!QFileInfo(path).isFile())
        return QString();
    const QString inCase = fremdBuecherAusFall(path, scratch);
    return inCase.isEmpty() ? path : inCase;
}

int mit(const QString& path, int year, QString& error, const std::function<int(QSqlDatabase& books, int booksYear, QString& why)>& take)
{
    const QString refused = QStringLiteral("Die Datei %1 wurde nicht übernommen: ").arg(QDir::toNativeSeparators(path));
    if (!QFileInfo(path).isFile()) {
        error = refused + QStringLiteral("sie existiert nicht.");
        return -1;
    }
    QTemporaryDir scratch;
    const QString books = datei(path, scratch);
    const QString name = QStringLiteral("eurimport-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool read = false;
    int booksYear = 0, result = -1;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(books);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        read = db.open() && q.exec(QStringLiteral("SELECT Wert FROM eurEinstellungen WHERE Schluessel = 'Jahr'"));
        if (read && q.next())
            booksYear = q.value(0).toInt();
        q = QSqlQuery();
        if (read && booksYear == year)
            result = take(db, booksYear, why);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!read)
        error = refused + QStringLiteral("sie ist keine lesbare Buchhaltung einer Einnahmen-Überschuss-Rechnung.");
    else if (booksYear != year)
        error = refused + QStringLiteral("die Buchhaltung gilt für %1, der Fall für %2.").arg(booksYear).arg(year);
    else if (result < 0)
        error = refused + why;
    return read && booksYear == year ? result : -1;
}

} // namespace EurFremdBuecher
