#include "kcore20/text/csvreader.h"
#include <QFile>
#include <QTextCodec>

csvReader::csvReader(const QString& fileName, QChar separator) : m_fileName(fileName), m_separator(separator) {}

bool csvReader::open(const QString& fileName)
{
    if (!fileName.isEmpty())
        m_fileName = fileName;
    m_lines.clear();
    m_next = 0;
    m_recordLine = 0;
    m_error.clear();
    QFile f(m_fileName);
    if (m_fileName.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(m_fileName);
        return false;
    }
    const QByteArray bytes = f.readAll();
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0)
        text = QTextCodec::codecForName("Windows-1252")->toUnicode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    while (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

bool csvReader::readRecord(QStringList& fields)
{
    fields.clear();
    if (atEnd())
        return false;
    m_recordLine = m_next + 1;
    QString record = m_lines.at(m_next++);
    // A quoted field may run over line breaks: take lines until the quote closes.
    while (!splitRecord(record, fields, m_separator)) {
        if (atEnd()) {
            m_error = QStringLiteral("Zeile %1: Ein Anführungszeichen wird nicht geschlossen.").arg(m_recordLine);
            fields.clear();
            return false;
        }
        record += QLatin1Char('\n') + m_lines.at(m_next++);
    }
    return true;
}

bool csvReader::splitRecord(const QString& line, QStringList& fields, QChar separator)
{
    fields.clear();
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return !quoted;
}
