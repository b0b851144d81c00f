#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

class csvReader;

// The CSV import's regression test. Its test data are the files "*.csv" of the folder
// "csvimport" below the run's test-data root (the current folder when none is given); each is
// read with the reader and its records compared with the reference beside it ("<file>.ref":
// per record its line, a tab and the fields joined by " | "). Test type 2 writes the
// references, 3 compares with them. The findings go to the test log; the number of files read
// is left in the options as "AnzahlTestDateien". True when every file matched.
class csvImportTest
{
public:
    explicit csvImportTest(csvReader* reader) : m_reader(reader) {}
    bool run(const QString& caseFile, int testType, QHash<QString, QVariant>& options);

    static QString testFolder();
    // The reference text of a file's records; false with the reader's error.
    bool recordsText(const QString& file, QString& text, QString& error);

private:
    csvReader* m_reader;
};
