/*
 * Regression test for the CSV reader: run takes the *.csv files of the test folder, has
 * recordsText turn each into plain text and compares that with the .ref file beside it. In its
 * other mode it writes the .ref files from the current output instead. A file that fails is logged
 * and the loop goes on to the next.
 */
#include "kimp20/csvimporttest.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/text/csvreader.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/rslog.h"
#include <QDir>
#include <QFile>
#include <QTextStream>

// Falls back to the current directory when there are no parameters or no root is set.
QString csvImportTest::testFolder()
{
    const TellumarParameter* params = rs_getConstTellumarParameterPtr();
    QString root = params ? params->getTestDataRootDir() : QString();
    if (root.isEmpty())
        root = QDir::currentPath();
    return QDir(root).filePath(QStringLiteral("csvimport"));
}

bool csvImportTest::recordsText(const QString& file, QString& text, QString& error)
{
    text.clear();
    if (!m_reader->open(file)) {
        error = m_reader->errorString();
        return false;
    }
    QTextStream out(&text);
    QStringList fields;
    // One output line per record, such as "3", a tab and "a | b". The loop ends both at the end of
    // the file and on a read error; only errorString tells them apart afterwards.
    while (m_reader->readRecord(fields))
        out << m_reader->lineNumber() << '\t' << fields.join(QStringLiteral(" | ")) << '\n';
    if (!m_reader->errorString().isEmpty()) {
        error = m_reader->errorString();
        return false;
    }
    return true;
}

bool csvImportTest::run(const QString& caseFile, int testType, QHash<QString, QVariant>& options)
{
    Q_UNUSED(caseFile)
    const QDir folder(testFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    // A missing reader fails the test, while an empty folder only logs a warning and still passes.
    bool ok = m_reader != nullptr;
    if (!m_reader)
        rs_logError(QStringLiteral("csvImportTest: kein CSV-Leser"));
    if (files.isEmpty())
        rs_logWarning(QStringLiteral("csvImportTest: keine Testdateien in %1").arg(QDir::toNativeSeparators(folder.path())));
    int count = 0;
    for (const QString& name : files) {
        if (!m_reader)
            break;
        const QString file = folder.filePath(name);
        const QString refFile = file + QStringLiteral(".ref");
        ++count;
        QString text, error;
        if (!recordsText(file, text, error)) {
            rs_logError(QStringLiteral("csvImportTest: %1 [%2]").arg(error, QDir::toNativeSeparators(file)));
            ok = false;
            continue;
        }
        // Type 2 writes references, any other type compares. Unreadable files never get here, so
        // their old reference stays.
        if (testType == 2) {
            QString why;
            if (!QOR::WholeFileWriter::writeAll(refFile, text.toUtf8(), &why)) {
                rs_logError(QStringLiteral("csvImportTest: Referenz nicht geschrieben: %1 [%2]").arg(why, QDir::toNativeSeparators(refFile)));
                ok = false;
            }
            continue;
        }
        QFile ref(refFile);
        if (!ref.open(QIODevice::ReadOnly)) {
            rs_logError(QStringLiteral("csvImportTest: Referenz fehlt [%1]").arg(QDir::toNativeSeparators(refFile)));
            ok = false;
            continue;
        }
        const QStringList expected = QString::fromUtf8(ref.readAll()).split(QLatin1Char('\n'));
        const QStringList actual = text.split(QLatin1Char('\n'));
        // Runs to the longer list; value(i) gives an empty string past the end, so missing or
        // surplus records show up as differences too. Only the first difference of a file is
        // logged.
        for (int i = 0; i < qMax(expected.size(), actual.size()); ++i) {
            if (expected.value(i) == actual.value(i))
                continue;
            rs_logError(QStringLiteral("csvImportTest: Abweichung in Datensatz %1: \"%2\" statt \"%3\" [%4]")
                            .arg(i + 1)
                            .arg(actual.value(i), expected.value(i), QDir::toNativeSeparators(file)));
            ok = false;
            break;
        }
    }
    options.insert(QStringLiteral("AnzahlTestDateien"), count);
    return ok;
}
