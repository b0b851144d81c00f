#include "importreader.h"
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

namespace ImportReader {

QString refusal(int line, const QString& why)
{
    return line > 0 ? QStringLiteral("Die Datei kann nicht importiert werden: Zeile %1: %2").arg(line).arg(why)
                    : QStringLiteral("Die Datei kann nicht importiert werden: %1").arg(why);
}

bool readLines(const QString& path, bool latin1Fallback, QStringList& lines, QString& error)
{
    lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = refusal(0, QStringLiteral("Die Datei konnte nicht gelesen werden."));
        return false;
    }
    const QByteArray bytes = f.readAll();
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0) {
        if (!latin1Fallback) {
            error = refusal(0, QStringLiteral("Die Datei ist keine UTF-8-Textdatei."));
            return false;
        }
        text = QTextCodec::codecForName("Windows-1252")->toUnicode(bytes);
    }
    lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        error = refusal(0, QStringLiteral("Die Datei ist leer."));
        return false;
    }
    return true;
}

bool splitRecord(const QString& line, QStringList& fields, QChar separator)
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

namespace {
bool toCents(const QString& sign, QString euros, const QString& decimals, QChar grouping, qint64& cents)
{
    if (!grouping.isNull())
        euros.remove(grouping);
    bool ok = false;
    const qint64 e = euros.toLongLong(&ok);
    if (!ok || e > 999999999999LL)
        return false;
    const QString d = (decimals + QStringLiteral("00")).left(2);
    cents = e * 100 + d.toInt();
    if (sign == QLatin1String("-"))
        cents = -cents;
    return true;
}
} // namespace

bool parseGermanAmount(const QString& text, qint64& cents)
{
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+),(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    return m.hasMatch() && toCents(m.captured(1), m.captured(2), m.captured(3), QLatin1Char('.'), cents);
}

bool parseQifAmount(const QString& text, qint64& cents)
{
    static const QRegularExpression grouped(QStringLiteral("^([+-]?)(\\d{1,3}(?:([.,])\\d{3})+)(?:([.,])(\\d{1,2}))?$"));
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d+)(?:[.,](\\d{1,2}))?$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = plain.match(t);
    if (m.hasMatch())
        return toCents(m.captured(1), m.captured(2), m.captured(3), QChar(), cents);
    m = grouped.match(t);
    if (!m.hasMatch())
        return false;
    const QChar group = m.captured(3).at(0);
    if (m.capturedLength(4) > 0 && m.captured(4).at(0) == group)
        return false;
    return toCents(m.captured(1), m.captured(2), m.captured(5), group, cents);
}

QString recordId(const QStringList& parts)
{
    const QByteArray key = parts.join(QLatin1Char('\n')).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24));
}

} // namespace ImportReader
