#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

// Reads the records of a CSV file: fields separated by a separator (";" unless told), a field
// may be enclosed in quotes (a quote inside doubled) and then hold separators and line breaks.
// UTF-8 (a byte-order mark is allowed); a text that is no UTF-8 is read as Windows-1252.
class csvReader
{
public:
    explicit csvReader(const QString& fileName, QChar separator = QLatin1Char(';'));

    QString fileName() const { return m_fileName; }
    // Reads the file (another one when given); false with errorString() when it cannot be read.
    bool open(const QString& fileName = QString());
    bool atEnd() const { return m_next >= m_lines.size(); }
    // The next record; false at the end or for a quote that no line closes (errorString() names
    // the line it began on).
    bool readRecord(QStringList& fields);
    // The file's line the last record began on (from 1).
    int lineNumber() const { return m_recordLine; }
    QString errorString() const { return m_error; }

    // One line of fields; false for an unclosed quote.
    static bool splitRecord(const QString& line, QStringList& fields, QChar separator = QLatin1Char(';'));

private:
    QString m_fileName;
    QChar m_separator;
    QStringList m_lines;
    int m_next = 0;
    int m_recordLine = 0;
    QString m_error;
};
