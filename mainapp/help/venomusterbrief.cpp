// The export of the sample letters, documents and videos as a static web tree beside the
// program, and the assembly of a sample letter's text.
#include "mainapp/help/venomusterbrief.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/database/rsdatasource.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kgui20/documents/musterbriefpreview.h"
#include "kgui20/documents/rsmsoffice.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorservices512/message.h"
#include <QFileInfo>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTextStream>

namespace {
QString assemble(QSqlDatabase* db, int id, QSet<int>& open)
{
    if (id == 1 || id == 10 || id == 50 || id == 70)
        return QString();
    if (open.contains(id)) {
        rs_logWarning(QStringLiteral("Musterbrief %1 bindet sich selbst ein; die Einbindung entfällt").arg(id));
        return QString();
    }
    open.insert(id);
    rsDataSource q(db);
    QString text;
    if (q.exec(QStringLiteral("SELECT Condition, Brief FROM Musterbriefe WHERE (ID=%1) ORDER BY Nr").arg(id))) {
        while (q.next()) {
            const QString brief = q.fields().getString(QStringLiteral("Brief"));
            const QString condition = q.fields().getString(QStringLiteral("condition"));
            if (condition.startsWith(QLatin1Char('#')))
                continue;
            if (!condition.isEmpty() && !condition.contains(QLatin1String("abgabeMann")))
                continue;
            if (!brief.startsWith(QLatin1String("$INCLUDE("))) {
                text += brief + QLatin1Char('\n');
                continue;
            }
            QString arg = brief;
            arg.remove(QStringLiteral("$INCLUDE(")).remove(QLatin1Char(')'));
            const int n = arg.trimmed().toInt();
            switch (n) {
            case 80:
                text += QStringLiteral("\\b [Steuernummer]\\par\\b0\\b [Steuer-Identifikationsnummer]\\par\\b0\n");
                break;
            case 100:
                text += QStringLiteral("\\par\\par Sehr geehrte Damen und Herren,\\par\n");
                break;
            case 105:
                text += QStringLiteral("\\par gegen den Einkommensteuerbescheid und Bescheid über den Solidaritätszuschlag für "
                                       "[%1] vom [1.1.%2] lege ich Einspruch ein.\\par\\par\n")
                            .arg(2019)
                            .arg(2020);
                break;
            case 110:
                text += QStringLiteral("\\par Mit freundlichen Grüßen\\par\\par\\par\\par\\cf1 Max Muster\\cf0\n");
                break;
            case 140:
                text += QStringLiteral("\\par [Gleichzeitig beantrage ich die Aussetzung der Vollziehung des angefochtenen "
                                       "Steuerbescheides in Höhe des strittigen Betrages.]\\par\n");
                break;
            case 160:
                text += QStringLiteral("\\par [Zeitgleich beantrage ich Wiedereinsetzung in den vorigen Stand, weil ich schuldlos "
                                       "verhindert war, den Einspruch fristgerecht einzulegen.\\par\\par Begründung:\\par\\par z. B. "
                                       "Krankenhausaufenthalt, beruflich bedingte Abwesenheit, schwere Krankheit, etc.]\\par\n");
                break;
            default:
                text += assemble(db, n, open);
                break;
            }
        }
    }
    open.remove(id);
    return text;
}

// Files of this export that could not be written whole (each keeps its earlier content).
QStringList& unwritten()
{
    static QStringList files;
    return files;
}

void noteFailure(const QString& path, const QString& why)
{
    rs_logError(why);
    unwritten() << path;
}

void writeText(const QString& path, const QString& text)
{
    QString why;
    if (!QOR::WholeFileWriter::writeAll(path, text.toUtf8(), &why))
        noteFailure(path, why);
}

void log(const QString& step, bool start)
{
    rs_logInfo(QStringLiteral("exportMBVD - %1 %2").arg(step, start ? QStringLiteral("start") : QStringLiteral("finished")));
}

QString pageRef(QString id) { return QStringLiteral("html/") + id.remove(QStringLiteral(".pdf")) + QStringLiteral(".html"); }

QString themeName(QSqlDatabase* db, const char* table, int theme)
{
    rsDataSource q(db);
    // The theme is a number read from the table; bound, not put into the text.
    if (q.exec(QStringLiteral("SELECT Thema FROM %1 WHERE ID=?").arg(QLatin1String(table)), {theme}) && q.next())
        return q.fields().getString(QStringLiteral("Thema"));
    return QString();
}

QDomElement child(QDomDocument& doc, QDomElement parent, const QString& name, const QList<QPair<QString, QString>>& attrs)
{
    QDomElement e = doc.createElement(name);
    for (const auto& a : attrs)
        e.setAttribute(a.first, a.second);
    parent.appendChild(e);
    return e;
}

const char* const kOrder = " ORDER BY Tree.Lebenssachverhalt, Tree.Art, Tree.RangLebenssachverhalt; ";
const char* const kVideoWhere = " WHERE Tree.Lebenssachverhalt<>0 AND Tree.Dateiname<>\"\" AND Tree.KQ_STD<>0 ";
// The "thema" element that opens a theme of the letter or video tree.
QDomElement themeElement(QDomDocument& doc, QDomElement root, QSqlDatabase* db, const char* table, const char* refPrefix, int theme)
{
    return child(doc, root, QStringLiteral("thema"),
                 {{QStringLiteral("titel"), themeName(db, table, theme)},
                  {QStringLiteral("pageref"), QLatin1String(refPrefix) + QString::number(theme)}});
}

} // namespace

QString getMusterbriefText(QSqlDatabase* db, int& id)
{
    QSet<int> open;
    return assemble(db, id, open);
}

void rsDroMainWindow::exportMBVD()
{
    unwritten().clear();
    rsOptionsGlobal* opts = rsOptionsGlobal::getInstance();
    opts->updateOptionDataNotPersistent(QStringLiteral("GenerateMusterschreibenUndVideos"), QStringLiteral("Private"), 1);
    QSqlDatabase* db = GetDBConnect_Ptr(8);
    const QString exe = QOR_ApplicationDirectories::getExecutableDir();
    auto folder = [&](const char* literal) { return QOR::global::rs_toNativeSeparators(exe + QLatin1String(literal)); };
    const QString docs = folder("/docs/"), html = folder("/docs/html/"), pdf = folder("/docs/pdf/"), docx = folder("/docs/docx/"),
                  css = folder("/docs/css/"), script = folder("/docs/script/");

    const QString s2 = QStringLiteral("Verzeichnisse erstellen");
    log(s2, true);
    for (const QString& d : {docs, html, pdf, docx, css, script})
        QDir().mkdir(d);
    log(s2, false);

    const QString s3 = QStringLiteral("Basisvorlage kopieren");
    log(s3, true);
    const QString letterhead = QOR::global::rs_toNativeSeparators(QOR_DevDirectories::getWDir() + QStringLiteral("/zusatz/BriefbogenWeb.docx"));
    log(s3, false);

    const QString s4 = QStringLiteral("html-Seiten und docx-Dateien fuer die eigenen Musterschreiben erzeugen kopieren");
    log(s4, true);
    {
        auto step = [](int n) { rs_logInfo(QStringLiteral("exportMBVD - html-Seiten und docx-Dateien %1").arg(n)); };
        step(1);
        rsDataSource q(db);
        q.exec(QStringLiteral("SELECT Id FROM MBriefe "));
        step(2);
        parseStruct context(QString(), GetVezavePtrGlobal(ProjektIndex::activeIndex()), nullptr, 1, QString());
        step(3);
        while (q.next()) {
            step(4);
            const QString id = q.fields().getString(QStringLiteral("Id"));
            step(5);
            const QString page = rs_replaceMacroText(getPreviewHtmlMusterbrief(id));
            step(6);
            writeText(html + id + QStringLiteral(".html"), page);
            step(7);
            int number = id.toInt();
            QString text = getMusterbriefText(db, number);
            step(8);
            text = rs_replaceMacroText(text, &context);
            step(9);
            text.replace(QLatin1String("["), QLatin1String("\\cf1 [")).replace(QLatin1String("]"), QLatin1String("]\\cf0 "));
            step(10);
            rsMSOfficePtr office = rsMSOffice::createInstance(this, nullptr);
            step(11);
            office->open(letterhead, false);
            step(12);
            office->searchAndReplaceWithPar(QStringLiteral("[MusterBriefText]"), text, QStringLiteral("["), QStringLiteral("]"));
            step(13);
            office->saveAs(docx + id + QStringLiteral(".docx"), 0);
            step(14);
            office.reset();
            step(15);
        }
    }
    log(s4, false);

    const QString s5 = QStringLiteral("html-Seiten fuer die PDF-Dateien erzeugen und PDF-Dateien kopieren");
    log(s5, true);
    {
        rsDataSource q(db);
        q.exec(QStringLiteral("SELECT Dateiname FROM MBDokumente "));
        while (q.next()) {
            const QString name = q.fields().getString(QStringLiteral("Dateiname"));
            // A name from the table may not lead out of its folders.
            const QString base = QString(name).remove(QStringLiteral(".pdf"));
            const QString page = QorPlatformApi::Folders::confined(html, base + QStringLiteral(".html"));
            if (!page.isEmpty())
                writeText(page, getPreviewHtmlDokument(name));
            const QString from = QorPlatformApi::Folders::confined(exe + QStringLiteral("/dokumente"), name);
            const QString to = QorPlatformApi::Folders::confined(pdf, name);
            QString why;
            if (!from.isEmpty() && !to.isEmpty() && QFileInfo::exists(from)
                && !QOR::WholeFileWriter::copy(QOR::global::rs_toNativeSeparators(from), QOR::global::rs_toNativeSeparators(to), &why))
                noteFailure(to, why);
        }
    }
    log(s5, false);

    const QString s6 = QStringLiteral("css- und Java-Script-Dateien rausschreiben");
    log(s6, true);
    auto fromResource = [](const char* name, const QString& folder) {
        QString why;
        const QString target = folder + QLatin1String(name);
        // A file this edition does not ship is no failed write.
        if (!QFile::exists(QStringLiteral(":/help/") + QLatin1String(name)))
            return;
        if (!QOR::FileSystemHelper::createFileFromQRC(QStringLiteral(":/help/") + QLatin1String(name), target, false, true, &why))
            noteFailure(target, why);
    };
    for (const char* name : {"htmlvariables.css", "htmlhelp.css", "htmlhelp_print.css", "html_mbr.css", "html_video.css"})
        fromResource(name, css);
    for (const char* name : {"jquery-min.js", "html_jscript.js"})
        fromResource(name, script);
    writeText(script + QStringLiteral("lexikon.js"), QString::fromUtf8(QOR::Lexikon::load().toUtf8()));
    log(s6, false);

    const QString s7 = QStringLiteral("Musterbrief-Baum erzeugen");
    log(s7, true);
    {
        QDomDocument doc(QStringLiteral("Musterbrief-Tree"));
        QDomElement root = doc.createElement(QStringLiteral("mbTree"));
        doc.appendChild(root);
        QMap<int, QString> kinds;
        rsDataSource k(db);
        if (k.exec(QStringLiteral("SELECT * FROM  MBArt ORDER by ID")))
            while (k.next())
                kinds.insert(k.fields().getInt(QStringLiteral("ID")), k.fields().getString(QStringLiteral("Art")));
        rsDataSource q(db);
        q.exec(QStringLiteral("SELECT Tree.Lebenssachverhalt, Tree.Art, Tree.RangLebenssachverhalt, Tree.Titel, Tree.DokumentID, Tree.Teaser ")
               + QStringLiteral("  FROM (SELECT MBR.Lebenssachverhalt, MBR.Art, MBR.RangLebenssachverhalt, MBR.Beschreibung AS Titel, "
                                "MBR.Id AS DokumentID, MBR.Teaser AS Teaser  FROM MBriefe as MBR UNION SELECT PDF.Lebenssachverhalt, "
                                "PDF.Art, PDF.RangLebenssachverhalt, PDF.Titel, PDF.Dateiname AS DokumentID, PDF.Teaser AS Teaser  "
                                "FROM MBDokumente AS PDF)  AS Tree ")
               + QStringLiteral("  WHERE Lebenssachverhalt <> 20000 ") + QLatin1String(kOrder));
        int lastTheme = 0;
        int lastKind = 0;
        QDomElement themeEl, kindEl;
        while (q.next()) {
            const rsFields f = q.fields();
            const int theme = f.getInt(QStringLiteral("Lebenssachverhalt"));
            const int kind = f.getInt(QStringLiteral("Art"));
            const QString title = f.getString(QStringLiteral("Titel"));
            const int rank = f.getInt(QStringLiteral("RangLebenssachverhalt"));
            const QString ref = pageRef(f.getString(QStringLiteral("DokumentID")));
            if (theme != lastTheme) {
                themeEl = themeElement(doc, root, db, "MBLebenssachverhalt", "MBRTHEME_", theme);
                lastTheme = theme;
                lastKind = 0;
                kindEl = QDomElement();
            }
            if (kind != lastKind) {
                kindEl = child(doc, themeEl, QStringLiteral("art"),
                               {{QStringLiteral("titel"), kinds.value(kind)},
                                {QStringLiteral("pageref"), QStringLiteral("MBRART_%1_%2").arg(theme).arg(kind)}});
                lastKind = kind;
            }
            // Rows of theme 0 before any theme belong to no theme: they stay out of the tree.
            if (themeEl.isNull())
                continue;
            // A first row of kind 0 has no kind element of its own: it goes below its theme.
            child(doc, kindEl.isNull() ? themeEl : kindEl, QStringLiteral("dokument"),
                  {{QStringLiteral("titel"), title}, {QStringLiteral("pageref"), ref}, {QStringLiteral("rang"), QString::number(rank)}});
        }
        writeText(docs + QStringLiteral("mbtree.xml"), doc.toString(1));
    }
    log(s7, false);

    const QString s8 = QStringLiteral("Video-Baum und Html-Seiten erzeugen");
    log(s8, true);
    {
        QDomDocument doc(QStringLiteral("Video-Tree"));
        QDomElement root = doc.createElement(QStringLiteral("vdTree"));
        doc.appendChild(root);
        rsDataSource q(db);
        q.exec(QStringLiteral("SELECT Tree.Lebenssachverhalt, Tree.Art, Tree.RangLebenssachverhalt, Tree.Titel, Tree.VideoID, "
                              "Tree.Beschreibung, Tree.Dateiname ")
               + QStringLiteral("  FROM Videos AS Tree ") + QLatin1String(kVideoWhere) + QLatin1String(kOrder));
        int lastTheme = 0;
        QDomElement themeEl;
        while (q.next()) {
            const rsFields f = q.fields();
            const int theme = f.getInt(QStringLiteral("Lebenssachverhalt"));
            const QString id = f.getString(QStringLiteral("videoID"));
            if (theme == 100 && id != QLatin1String("101") && id != QLatin1String("122") && id != QLatin1String("123"))
                continue;
            if (theme != lastTheme) {
                themeEl = themeElement(doc, root, db, "VDLebenssachverhalt", "VIDEOTHEME_", theme);
                lastTheme = theme;
            }
            child(doc, themeEl, QStringLiteral("dokument"),
                  {{QStringLiteral("titel"), f.getString(QStringLiteral("Titel"))},
                   {QStringLiteral("pageref"), QStringLiteral("html/VIDEO_") + id + QStringLiteral(".html")},
                   {QStringLiteral("videoid"), id},
                   {QStringLiteral("rang"), QString::number(f.getInt(QStringLiteral("RangLebenssachverhalt")))}});
            const QString page = QorPlatformApi::Folders::confined(html, QStringLiteral("VIDEO_") + id + QStringLiteral(".html"));
            if (!page.isEmpty())
                writeText(page, rsVideoData::getPreviewHtmlVideo(id, true));
        }
        writeText(docs + QStringLiteral("vdtree.xml"), doc.toString(1));
    }
    log(s8, false);

    const QString s9 = QStringLiteral("Video-XML erzeugen");
    log(s9, true);
    {
        QDomDocument doc(QStringLiteral("Video-Data"));
        QDomElement root = doc.createElement(QStringLiteral("videodata"));
        doc.appendChild(root);
        rsDataSource q(db);
        q.exec(QStringLiteral("SELECT Tree.ytID, Tree.Titel, Tree.VideoID, Tree.Beschreibung, Tree.Dateiname, Tree.Volltext ")
               + QStringLiteral("  FROM Videos AS Tree ") + QLatin1String(kVideoWhere));
        while (q.next()) {
            const rsFields f = q.fields();
            QDomElement video = child(doc, root, QStringLiteral("video"), {});
            for (const char* name : {"ytID", "Titel", "VideoID", "Dateiname", "Beschreibung", "Volltext"}) {
                QString value = f.getString(QLatin1String(name));
                if (qstrcmp(name, "Titel") == 0 || qstrcmp(name, "Beschreibung") == 0 || qstrcmp(name, "Volltext") == 0)
                    value = rs_replaceMacroText(value);
                QDomElement e = doc.createElement(QLatin1String(name));
                // "]]>" cannot stand inside one CDATA section: it is split over two.
                const QStringList pieces = value.split(QStringLiteral("]]>"));
                for (int i = 0; i < pieces.size(); ++i)
                    e.appendChild(doc.createCDATASection((i > 0 ? QStringLiteral(">") : QString()) + pieces[i]
                                                         + (i + 1 < pieces.size() ? QStringLiteral("]]") : QString())));
                video.appendChild(e);
            }
        }
        writeText(docs + QStringLiteral("videodata.xml"), doc.toString(1));
    }
    log(s9, false);

    opts->updateOptionDataNotPersistent(QStringLiteral("GenerateMusterschreibenUndVideos"), QStringLiteral("Private"), 0);
    if (!unwritten().isEmpty()) {
        QStringList shown;
        for (const QString& f : unwritten().mid(0, 10))
            shown << f.toHtmlEscaped();
        if (unwritten().size() > shown.size())
            shown << QStringLiteral("… und %1 weitere").arg(unwritten().size() - shown.size());
        QorServices::Message::error(this, QStringLiteral("%1 Dateien des Exports konnten nicht vollständig geschrieben werden "
                                                         "(ist der Datenträger voll?):<br>%2")
                                              .arg(unwritten().size())
                                              .arg(shown.join(QStringLiteral("<br>"))));
    }
}
