#include "webstatistic/webstatistictool.h"

#include "webstatistic/webstatglobal.h"
#include "webstatistic/webstatisticcase.h"
#include "webstatistic/webstatisticdatanew.h"
#include "webstatistic/webstatisticutil.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

// The template lives in this static library's own resource file, which a program or a
// test linking the library registers only through this call.
static void initWebStatisticResources() { Q_INIT_RESOURCE(webstatistic); }

namespace {

// Writes the whole text or nothing: a failed write or commit leaves any earlier file as it was.
enum class WriteResult { Ok, OpenFailed, WriteFailed };

WriteResult writeWhole(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return WriteResult::OpenFailed;
    const QByteArray bytes = text.toUtf8();
    // commit() alone renames even when the flush of a buffered write failed.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return WriteResult::WriteFailed;
    }
    return file.commit() ? WriteResult::Ok : WriteResult::WriteFailed;
}

QString hinweiseHtml(int gelesen, const QStringList &unlesbar)
{
    QString html = QStringLiteral("<h1>Hinweise</h1>");
    html += QStringLiteral("<p>Eingelesene JSON-Dateien: ") + QString::number(gelesen);
    html += QStringLiteral("<p>Nicht lesbare JSON-Dateien (übersprungen): ") + QString::number(unlesbar.size());
    if (!unlesbar.isEmpty()) {
        html += QStringLiteral("<ul>");
        for (const QString &name : unlesbar)
            html += QStringLiteral("<li>") + name.toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    }
    return html;
}

} // namespace

QStringList WebStatisticTool::getJsonFiles(const QString &dir)
{
    if (dir.isEmpty())
        return QStringList();
    QDir d(dir);
    if (!d.exists())
        return QStringList();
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
    if (text.isEmpty())
        text = builtinTemplate();
    return text;
}

QDateTime WebStatisticTool::now() const
{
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
    if (files.isEmpty()) {
        errorText = QStringLiteral("Keine JSON-Dateien im Verzeichnis %1 gefunden.").arg(jsonDir);
        return false;
    }
    const QString templateText = loadTemplate();
    if (templateText.isEmpty()) {
        errorText = QStringLiteral("HTML-Template konnte nicht geladen werden.");
        return false;
    }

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
    QStringList unlesbar;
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
    const int seconds = int(start.secsTo(now()));
    const double minutes = seconds / 60.0;
    const double hours = minutes / 60.0;
    values.insert(QStringLiteral("%duration%"), WebStatisticUtil::fixed2(minutes) + QStringLiteral(" Minuten = ")
                                                    + WebStatisticUtil::fixed2(hours) + QStringLiteral(" Stunden"));
    values.insert(QStringLiteral("%hinweise%"), hinweiseHtml(gelesen, unlesbar));
    for (WebStatisticDataNew *subset : {&alle, &abgegeben, &bescheid}) {
        const QHash<QString, QString> sections = subset->sections();
        for (auto it = sections.begin(); it != sections.end(); ++it)
            values.insert(it.key(), it.value());
    }
    // One pass over the template: texts from case files that hold "%2" or a placeholder
    // are never searched again.
    const QString text = WebStatisticUtil::fillPlaceholders(templateText, values);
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

    const QString inl = bescheid.inlText();
    if (inl.isEmpty())
        return true;
    const QString inlPath = htmlPath + QStringLiteral(".inl");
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
