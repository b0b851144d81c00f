/*
 * Turns a folder of JSON case files into one HTML report and, when there is text for it, a second
 * file beside it. The main method lists the files, loads a template, hands each readable case to
 * three subset aggregates, gathers their section texts in one placeholder table, then fills the
 * template and writes the result. A case file that cannot be read does not stop the run; its name
 * goes into the notes section of the report. Failures that do end the run return false with a
 * German message in the caller's error text.
 */
#include "webstatistic/webstatistictool.h"

#include "webstatistic/webstatglobal.h"
#include "webstatistic/webstatisticcase.h"
#include "webstatistic/webstatisticdatanew.h"
#include "webstatistic/webstatisticutil.h"

#include <QDir>
#include <QFile>
#include "QorSdkCore/wholefilewriter.h"

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

// The template lives in this static library's own resource file, which a program or a
// test linking the library registers only through this call.
static void initWebStatisticResources() { Q_INIT_RESOURCE(webstatistic); }

namespace {

// Writes the whole text or nothing: a failed write or commit leaves any earlier file as it was.
enum class WriteResult { Ok, OpenFailed, WriteFailed };

WriteResult writeWhole(const QString &path, const QString &text)
{
    QOR::WholeFileWriter file(path);
    if (!file.open())
        return WriteResult::OpenFailed;
    // The && binds tighter than the ?:, so commit runs only after a successful write, and a
    // failure of either one gives WriteFailed.
    return file.write(text.toUtf8()) && file.commit() ? WriteResult::Ok : WriteResult::WriteFailed;
}

QString hinweiseHtml(int gelesen, const QStringList &unlesbar)
{
    QString html = QStringLiteral("<h1>Hinweise</h1>");
    html += QStringLiteral("<p>Eingelesene JSON-Dateien: ") + QString::number(gelesen);
    html += QStringLiteral("<p>Nicht lesbare JSON-Dateien (übersprungen): ") + QString::number(unlesbar.size());
    if (!unlesbar.isEmpty()) {
        html += QStringLiteral("<ul>");
        // File names may hold characters such as & or <, so each is escaped before it becomes part
        // of the markup.
        for (const QString &name : unlesbar)
            html += QStringLiteral("<li>") + name.toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    return html;
}

// Length of the valid UTF-8 sequence at bytes[i], 0 when there is none.
int utf8SequenceAt(const QByteArray &bytes, int i)
{
    const uchar c = uchar(bytes.at(i));
    if (c < 0x80)
        return 1;
    int len = 0;
    uint cp = 0;
    // Bytes 80 to BF only continue a sequence, C0 and C1 could only begin overlong forms, and F5
    // upwards would pass U+10FFFF, so none of them counts as a lead byte.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid; this check also keeps the loop below
    // inside the array.
    if (i + len > bytes.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        const uchar t = uchar(bytes.at(i + k));
        if ((t & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (t & 0x3F);
    }
    // Indexed by len, this holds the lowest code point that needs that many bytes. E0 80 80
    // decodes to 0, which is below 0x800, and is refused as overlong; surrogates are refused as
    // well.
    const uint smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

QString WebStatisticTool::escapedFileName(const QByteArray &bytes)
{
    QString text;
    for (int i = 0; i < bytes.size();) {
        const int len = utf8SequenceAt(bytes, i);
        if (len > 0) {
            text += QString::fromUtf8(bytes.constData() + i, len);
            i += len;
        } else {
            // Only bytes from 80 upwards reach this branch, because every ASCII byte is a valid
            // sequence of length one. The upper-casing applies to the digits alone, so the x stays
            // small.
            text += QStringLiteral("\\x") + QString::number(uchar(bytes.at(i)), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            // Skipping just one byte lets a valid character right after the bad one still be
            // decoded: C3 28 becomes "\xC3(".
            ++i;
        }
    }
    return text;
}

QStringList WebStatisticTool::getUndecodableJsonFiles(const QString &dir)
{
    QStringList names;
#ifdef Q_OS_UNIX
    // Qt's directory listing leaves out names it cannot decode; they are found here so
    // that the report can name them instead of missing them without a word.
    if (dir.isEmpty())
        return names;
    DIR *d = opendir(QFile::encodeName(dir).constData());
    if (!d)
        return names;
    while (const dirent *e = readdir(d)) {
        // The name is copied because the entry returned by readdir may be overwritten by the next
        // call.
        const QByteArray name(e->d_name);
        if (name.size() < 5 || name.right(5).toLower() != ".json")
            continue;
        // A name that comes back unchanged from decoding and encoding can be represented as a
        // QString and is left to getJsonFiles.
        if (QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        names << escapedFileName(name);
    }
    closedir(d);
    // readdir promises no order, so sorting keeps the list in the report stable between runs.
    names.sort();
#else
    Q_UNUSED(dir)
#endif
    return names;
}

QStringList WebStatisticTool::getJsonFiles(const QString &dir)
{
    // QDir takes an empty path as the current directory, which would list unrelated files.
    if (dir.isEmpty())
        return QStringList();
    QDir d(dir);
    if (!d.exists())
        return QStringList();
    // The result holds bare names without the folder, so the caller has to put the directory in
    // front. The name filter ignores case, as the suffix test for undecodable names does.
    return d.entryList(QStringList() << QStringLiteral("*.json"), QDir::Files, QDir::Unsorted);
}

QString WebStatisticTool::builtinTemplate()
{
    initWebStatisticResources();
    QFile file(QStringLiteral(":/webstatistic/webstatistic.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString WebStatisticTool::loadTemplate() const
{
    QString text;
    if (m_umgebung.templateAusDatei) {
        QFile file(m_umgebung.entwicklerVerzeichnis + QStringLiteral("/res/venohtml/html/special/webstatistic.html"));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            text = QString::fromUtf8(file.readAll());
    }
    // A switched-off option, a file that cannot be opened and an empty file all end up here, so an
    // empty return value means that the built-in template gave nothing either.
    if (text.isEmpty())
        text = builtinTemplate();
    return text;
}

QDateTime WebStatisticTool::now() const
{
    // When a clock callback is set, both the printed date and the measured duration come from it.
    return m_umgebung.jetzt ? m_umgebung.jetzt() : QDateTime::currentDateTime();
}

bool WebStatisticTool::createWebStatisticHtml(const QString &jsonDir, const QString &htmlPath, QString &errorText)
{
    errorText.clear();
    if (htmlPath.isEmpty()) {
        errorText = QStringLiteral("Kein Dateipfad für die Ergebnis-Html-Datei angegeben.");
        return false;
    }
    const QStringList files = getJsonFiles(jsonDir);
    const QStringList undecodable = getUndecodableJsonFiles(jsonDir);
    // A folder holding only undecodable names still yields a report, since the report is where
    // those names are shown.
    if (files.isEmpty() && undecodable.isEmpty()) {
        errorText = QStringLiteral("Keine JSON-Dateien im Verzeichnis %1 gefunden.").arg(jsonDir);
        return false;
    }
    // Loading the template before the cases means that a missing template ends the run before any
    // case file is read.
    const QString templateText = loadTemplate();
    if (templateText.isEmpty()) {
        errorText = QStringLiteral("HTML-Template konnte nicht geladen werden.");
        return false;
    }

    // Taken after the listing and the template load, so the duration covers mainly the reading of
    // the case files.
    const QDateTime start = now();
    WebStatisticDataNew alle(WebStatisticDataNew::Alle);
    WebStatisticDataNew abgegeben(WebStatisticDataNew::Abgegeben);
    WebStatisticDataNew bescheid(WebStatisticDataNew::Bescheid);
    WebStatisticProgress *progress = m_umgebung.fortschritt;
    if (progress)
        progress->start(QStringLiteral("JSON-Dateien einlesen . . ."), 1, files.size(), true, true);

    // Each file is read once and the same record goes to the three subsets, so a file
    // that changes during the run cannot count differently in them.
    int gelesen = 0;
    // Undecodable names lead the list and count as unreadable without an attempt to open them;
    // files that fail to load are appended behind them.
    QStringList unlesbar = undecodable;
    for (const QString &name : files) {
        const WebStatisticCase c(jsonDir + QDir::separator() + name);
        if (c.isValid()) {
            ++gelesen;
            alle.addCase(c);
            abgegeben.addCase(c);
            bescheid.addCase(c);
        } else {
            unlesbar.append(name);
        }
        if (progress)
            progress->step(1);
    }
    if (progress) {
        progress->step(1);
        progress->close();
    }

    QHash<QString, QString> values;
    values.insert(QStringLiteral("%veranlagungsjahr%"), QString::number(webstat::vezavejahr(0)));
    values.insert(QStringLiteral("%actualdate%"), now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    // Whole seconds are enough for two decimals: 900 seconds give "15.00 Minuten = 0.25 Stunden".
    const int seconds = int(start.secsTo(now()));
    const double minutes = seconds / 60.0;
    const double hours = minutes / 60.0;
    values.insert(QStringLiteral("%duration%"), WebStatisticUtil::fixed2(minutes) + QStringLiteral(" Minuten = ")
                                                    + WebStatisticUtil::fixed2(hours) + QStringLiteral(" Stunden"));
    values.insert(QStringLiteral("%hinweise%"), hinweiseHtml(gelesen, unlesbar));
    // The three subsets share one table and insert replaces an earlier value under the same key,
    // so their placeholder names must differ from each other and from the general ones above.
    for (WebStatisticDataNew *subset : {&alle, &abgegeben, &bescheid}) {
        const QHash<QString, QString> sections = subset->sections();
        for (auto it = sections.begin(); it != sections.end(); ++it)
            values.insert(it.key(), it.value());
    }
    // One pass over the template: texts from case files that hold "%2" or a placeholder
    // are never searched again.
    const QString text = WebStatisticUtil::fillPlaceholders(templateText, values);
    // The template is not empty at this point, so an empty result means it consisted solely of
    // placeholders with empty values.
    if (text.isEmpty()) {
        errorText = QStringLiteral("Statistik konnte nicht erstellt werden.");
        return false;
    }

    switch (writeWhole(htmlPath, text)) {
    case WriteResult::OpenFailed:
        errorText = QStringLiteral("Ergebnis-Html-Datei %1 konnte nicht zum Schreiben geöffnet werden.").arg(htmlPath);
        return false;
    case WriteResult::WriteFailed:
        errorText = QStringLiteral("Ergebnis-Html-Datei %1 konnte nicht geschrieben werden.").arg(htmlPath);
        return false;
    case WriteResult::Ok:
        break;
    }

    // Only the Bescheid subset supplies this second text. Having none is no error, and the run
    // then ends successfully with the HTML file alone.
    const QString inl = bescheid.inlText();
    if (inl.isEmpty())
        return true;
    // The suffix is appended to the full name, so "report.html" leads to "report.html.inl".
    const QString inlPath = htmlPath + QStringLiteral(".inl");
    // The HTML file is already committed here, so a false return from this switch does not mean
    // that no report was written.
    switch (writeWhole(inlPath, inl)) {
    case WriteResult::OpenFailed:
        errorText =
            QStringLiteral("Ergebnis-Inline-Datei %1 konnte nicht zum Schreiben geöffnet werden.").arg(inlPath);
        return false;
    case WriteResult::WriteFailed:
        errorText = QStringLiteral("Ergebnis-Inline-Datei %1 konnte nicht geschrieben werden.").arg(inlPath);
        return false;
    case WriteResult::Ok:
        break;
    }
    return true;
}
