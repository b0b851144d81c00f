/*
 * Edits a .docx in memory as a map from part name to unpacked bytes. open reads the whole file and
 * lets readZip fill the map, searchAndReplaceWithPar rewrites the main document part in it, and
 * saveAs packs the map again through writeZip. The parts that are not edited go back with the same
 * content, though stored instead of deflated. Without a successful open the map is empty, so a
 * replacement counts 0 and saving answers an error text.
 */
#include "kgui20/documents/rsmsoffice.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <zlib.h>

namespace {
const char* const kDocument = "word/document.xml";

quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at)); }
quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at)); }
void put16(QByteArray& b, quint16 v) { uchar c[2]; qToLittleEndian(v, c); b.append(reinterpret_cast<char*>(c), 2); }
void put32(QByteArray& b, quint32 v) { uchar c[4]; qToLittleEndian(v, c); b.append(reinterpret_cast<char*>(c), 4); }

// Zip entries hold bare deflate data without a zlib header, hence the negative window bits. The
// output buffer has the full expected size, so a single call with Z_FINISH must reach the end of
// the stream. Data that yields fewer or more bytes than size counts as a failure.
bool inflateRaw(const QByteArray& in, quint32 size, QByteArray& out)
{
    out.resize(int(size));
    z_stream s{};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int r = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    return r == Z_STREAM_END && s.total_out == size;
}

QString xmlText(const QString& t) { return t.toHtmlEscaped(); }

// WordprocessingML runs for an RTF fragment of the letter texts.
QString runsFromRtf(const QString& rtf)
{
    QString xml;
    bool bold = false;
    int colour = 0;
    QString text;
    // Writes the text collected so far as one run with the formatting now in force. It has to run
    // before bold or colour changes, or the text would take the formatting that follows it.
    // Without text it writes nothing, so control words in a row leave no empty runs.
    auto flush = [&] {
        if (text.isEmpty())
            return;
        xml += QStringLiteral("<w:r><w:rPr>");
        if (bold)
            xml += QStringLiteral("<w:b/>");
        if (colour)
            xml += QStringLiteral("<w:color w:val=\"C00000\"/>");
        xml += QStringLiteral("</w:rPr><w:t xml:space=\"preserve\">") + xmlText(text) + QStringLiteral("</w:t></w:r>");
        text.clear();
    };
    // A control word is a backslash, lower-case letters, an optional number and at most one space,
    // which belongs to the word. "\b Hallo\b0  Welt" therefore gives a bold "Hallo" and a plain "
    // Welt", where the second space survives. Words not handled below vanish from the text.
    static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)(-?\\d+)? ?"));
    int at = 0;
    auto it = word.globalMatch(rtf);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Raw line breaks in the fragment carry no meaning; only \par and \line make a break.
        text += rtf.mid(at, m.capturedStart() - at).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        at = m.capturedEnd();
        const QString w = m.captured(1);
        const QString n = m.captured(2);
        flush();
        if (w == QLatin1String("par") || w == QLatin1String("line"))
            xml += QStringLiteral("<w:r><w:br/></w:r>");
        else if (w == QLatin1String("b"))
            bold = n != QLatin1String("0");
        else if (w == QLatin1String("cf"))
            colour = n.toInt();
    }
    text += rtf.mid(at).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    flush();
    return xml;
}
} // namespace

std::shared_ptr<rsMSOffice> rsMSOffice::createInstance(QWidget*, bool* failed)
{
    if (failed)
        *failed = false;
    return std::make_shared<rsMSOffice>();
}

bool rsMSOffice::readZip(const QByteArray& bytes, QMap<QString, QByteArray>& parts, QString* error)
{
    parts.clear();
    // The central directory, found through its end record.
    int eocd = -1;
    // The end record is 22 bytes long and may be followed by a comment of up to 65535 bytes, so it
    // is sought backwards from the last possible place. Input shorter than 22 bytes never enters
    // the loop and is refused as no archive.
    for (int i = bytes.size() - 22; i >= 0 && i >= bytes.size() - 22 - 0xFFFF; --i)
        if (u32(bytes, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    // Clearing the parts here means that a failed read never leaves the caller with half a
    // package.
    auto fail = [&](const char* why) {
        if (error)
            *error = QString::fromUtf8(why);
        parts.clear();
        return false;
    };
    if (eocd < 0)
        return fail("kein Zip-Archiv");
    const int count = u16(bytes, eocd + 10);
    int at = int(u32(bytes, eocd + 16));
    for (int n = 0; n < count; ++n) {
        if (at < 0 || at + 46 > bytes.size() || u32(bytes, at) != 0x02014b50)
            return fail("Inhaltsverzeichnis beschädigt");
        const int method = u16(bytes, at + 10);
        const quint32 csize = u32(bytes, at + 20);
        const quint32 usize = u32(bytes, at + 24);
        const int nameLen = u16(bytes, at + 28);
        const int extraLen = u16(bytes, at + 30);
        const int commentLen = u16(bytes, at + 32);
        const int local = int(u32(bytes, at + 42));
        const QString name = QString::fromUtf8(bytes.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        if (local < 0 || local + 30 > bytes.size() || u32(bytes, local) != 0x04034b50)
            return fail("Eintrag beschädigt");
        // The name and extra lengths are taken from the local header, because its extra field may
        // differ in length from the one in the directory.
        const int dataAt = local + 30 + u16(bytes, local + 26) + u16(bytes, local + 28);
        // The sum is made in 64 bits so that a large packed size cannot wrap past the check. The
        // limit of 256 MiB for the unpacked size is tested before inflateRaw allocates that much.
        if (dataAt < 0 || qint64(dataAt) + csize > bytes.size() || usize > 256u * 1024 * 1024)
            return fail("Eintrag beschädigt");
        const QByteArray raw = bytes.mid(dataAt, int(csize));
        QByteArray data;
        if (method == 0)
            data = raw;
        else if (method != 8 || !inflateRaw(raw, usize, data))
            return fail("Eintrag nicht lesbar");
        // at already points to the next directory entry, so the lengths are subtracted again to
        // reach the checksum field of this one.
        if (crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())) != u32(bytes, at - 46 - nameLen - extraLen - commentLen + 16))
            return fail("Prüfsumme falsch");
        parts.insert(name, data);
    }
    return true;
}

// Each part is written twice: header and data go to out, a matching record to directory, which is
// appended after the last part. Nothing is compressed, so packed and unpacked size are the same
// number. The map's order and the fixed date field make equal parts give equal bytes.
QByteArray rsMSOffice::writeZip(const QMap<QString, QByteArray>& parts)
{
    QByteArray out;
    QByteArray directory;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        const QByteArray name = it.key().toUtf8();
        const QByteArray& data = it.value();
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        // Taken before the header is appended, so that the directory record points to the header's
        // first byte.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20); put16(out, 0x0800); put16(out, 0); put16(out, 0); put16(out, 0x21);
        put32(out, crc); put32(out, quint32(data.size())); put32(out, quint32(data.size()));
        put16(out, quint16(name.size())); put16(out, 0);
        out += name;
        out += data;
        put32(directory, 0x02014b50);
        put16(directory, 20); put16(directory, 20); put16(directory, 0x0800); put16(directory, 0); put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc); put32(directory, quint32(data.size())); put32(directory, quint32(data.size()));
        put16(directory, quint16(name.size())); put16(directory, 0); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put32(directory, 0); put32(directory, offset);
        directory += name;
    }
    const quint32 dirAt = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0); put16(out, 0);
    put16(out, quint16(parts.size())); put16(out, quint16(parts.size()));
    put32(out, quint32(directory.size())); put32(out, dirAt);
    put16(out, 0);
    return out;
}

bool rsMSOffice::open(const QString& path, bool)
{
    // The old document is dropped before anything can fail, so after a failed open there is
    // nothing that saveAs could write by mistake.
    m_parts.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QMap<QString, QByteArray> parts;
    if (!readZip(f.readAll(), parts) || !parts.contains(QString::fromLatin1(kDocument)))
        return false;
    m_parts = parts;
    return true;
}

int rsMSOffice::searchAndReplaceWithPar(const QString& search, const QString& replacement, const QString&, const QString&)
{
    const QString key = QString::fromLatin1(kDocument);
    if (!m_parts.contains(key) || search.isEmpty())
        return 0;
    QString xml = QString::fromUtf8(m_parts.value(key));
    // The placeholder stands in a run of its own: the whole run is replaced by the new runs.
    const QString escaped = QRegularExpression::escape(xmlText(search));
    // The lookahead stops the match at the first end of a run; without it a match could begin in
    // an earlier run and swallow the text between.
    const QRegularExpression run(QStringLiteral("<w:r>(?:(?!</w:r>).)*<w:t[^>]*>") + escaped
                                     + QStringLiteral("</w:t></w:r>"),
                                 QRegularExpression::DotMatchesEverythingOption);
    // One pass over the document as it was: a replacement that itself holds the placeholder
    // is not searched again. A placeholder inside other text keeps the text around it.
    const QString runs = runsFromRtf(replacement);
    const QString plain = xmlText(search);
    // Closes the run around the placeholder, inserts the new runs and opens another for the rest:
    // "Hallo [X]!" becomes a run "Hallo ", the replacement and a run "!".
    const QString inText = QStringLiteral("</w:t></w:r>") + runs + QStringLiteral("<w:r><w:t xml:space=\"preserve\">");
    int count = 0;
    QString out;
    // Handles the stretches between the whole-run matches: copies them and replaces placeholders
    // inside longer text. Both kinds of replacement add to the same count.
    auto segment = [&](const QStringRef& part) {
        int at = 0;
        for (int found = part.indexOf(plain); found >= 0; found = part.indexOf(plain, at)) {
            out += part.mid(at, found - at);
            out += inText;
            at = found + plain.size();
            ++count;
        }
        out += part.mid(at);
    };
    int at = 0;
    auto it = run.globalMatch(xml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        segment(xml.midRef(at, m.capturedStart() - at));
        out += runs;
        at = m.capturedEnd();
        ++count;
    }
    segment(xml.midRef(at));
    xml = out;
    m_parts.insert(key, xml.toUtf8());
    return count;
}

QString rsMSOffice::saveAs(const QString& path, int)
{
    if (m_parts.isEmpty())
        return QStringLiteral("Kein Dokument geöffnet.");
    QString error;
    // An empty answer means success, so a failure for which the writer gives no reason needs a
    // text of its own.
    if (!QOR::WholeFileWriter::writeAll(path, writeZip(m_parts), &error))
        return error.isEmpty() ? QStringLiteral("Das Dokument konnte nicht gespeichert werden.") : error;
    return QString();
}
