/*
 * Generates a small Word letter from the active case's taxpayer data and manages the file it is
 * stored in. baseDocxBytes assembles the package in memory, and the local write function puts it
 * at baseDocxPath and reports a failure to the user. Creating, restoring and editing share that
 * function and differ in when they ask and whether they write at all. The path is worked out anew
 * on each call, so a changed template folder option takes effect at once.
 */
#include "kgui20/documents/basedocx.h"
#include "kgui20/documents/helpmbriefe.h"
#include "kgui20/documents/rsmsoffice.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/rsglobalpath.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorservices512/message.h"
#include <QDir>
#include <QFileInfo>

namespace {
const QString Title = QStringLiteral("Basisdokument");

// The HTML escapes for <, >, & and the double quote are all predefined in XML as well, so the
// result fits into document text.
QString xmlEscaped(const QString& s) { return s.toHtmlEscaped(); }

// Answers an empty string when there is no computation for the active case or no matching element,
// so callers can join fields without checking.
QString taxpayer(const char* field)
{
    DatenBase* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    DatenBase* e = v ? v->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true) : nullptr;
    return e ? e->getValue(QLatin1String(field)).getText().trimmed() : QString();
}

// Empty text gives a paragraph without a run, which serves as a blank line. The text is escaped
// here, so callers pass it plain. xml:space="preserve" keeps spaces at either end of the text, and
// the UTF-8 bytes match the encoding declared in the document part.
QByteArray paragraph(const QString& text, bool bold = false)
{
    const QString run = bold ? QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">%1</w:t></w:r>")
                             : QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>");
    return QStringLiteral("<w:p>%1</w:p>").arg(text.isEmpty() ? QString() : run.arg(xmlEscaped(text))).toUtf8();
}

// Replaces an existing file without a question; asking is left to the callers. On failure the user
// has already been told when this answers false.
bool write(QWidget* parent)
{
    const QString path = baseDocxPath();
    QString error;
    // The folder has to exist before the file can be written. If it cannot be made, writeAll is
    // not called and error stays empty, so the message then names only the path.
    if (QDir().mkpath(QFileInfo(path).absolutePath())
        && QOR::WholeFileWriter::writeAll(path, baseDocxBytes(), &error, QOR::WholeFileWriter::Access::Private))
        return true;
    QorServices::Message::message(parent, Title,
                                  QStringLiteral("Das Basisdokument %1 konnte nicht geschrieben werden. %2")
                                      .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), error.toHtmlEscaped()));
    return false;
}
} // namespace

QString baseDocxPath()
{
    QString letters, templates;
    // The user's own template folder is passed on as an option value. Of the two folders that are
    // filled in, only templates is used here.
    const QString own = rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("MusterbriefeVorlagendir"), QString());
    QOR::HelpMBriefe::getMusterbriefDirectory(letters, templates, false, QString(), own);
    return QDir(QDir::fromNativeSeparators(templates)).filePath(QStringLiteral("Basisdokument.docx"));
}

QByteArray baseDocxBytes()
{
    // Trimming removes the joining blank when one half is missing: a postcode "10115" without a
    // town gives "10115 " and then "10115". With both halves missing the text is empty and its
    // paragraph becomes a blank line.
    const QString name = (taxpayer("aa1_Vorname") + QLatin1Char(' ') + taxpayer("aa1_Name")).trimmed();
    const QString town = (taxpayer("aa1_Postleitzahl") + QLatin1Char(' ') + taxpayer("aa1_Wohnort")).trimmed();
    QByteArray body;
    body += paragraph(name, true);
    body += paragraph(taxpayer("aa1_Strasse_Zusammengesetzt"));
    body += paragraph(town);
    body += paragraph(QString());
    body += paragraph(QStringLiteral("An das Finanzamt"));
    body += paragraph(QString());
    body += paragraph(QStringLiteral("Sehr geehrte Damen und Herren,"));
    body += paragraph(QString());
    body += paragraph(QStringLiteral("Mit freundlichen Grüßen"));
    body += paragraph(name);
    // The three parts refer to each other by name: the content types list /word/document.xml, and
    // the relationship points to word/document.xml. Renaming the document part means changing all
    // three places.
    QMap<QString, QByteArray> parts;
    parts.insert(QStringLiteral("[Content_Types].xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    parts.insert(QStringLiteral("_rels/.rels"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/></Relationships>");
    // body is already escaped and UTF-8 encoded, so it is inserted as it stands.
    parts.insert(QStringLiteral("word/document.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                     + body + "</w:body></w:document>");
    return rsMSOffice::writeZip(parts);
}

// Asks only when the file exists. False can mean that the user declined or that writing failed.
bool createBaseDocx(QWidget* parent)
{
    if (QFileInfo::exists(baseDocxPath())
        && !QorServices::Message::yesNoQuestion(parent, Title,
                                                QStringLiteral("Das Basisdokument existiert bereits. Soll es neu erstellt werden?"), false))
        return false;
    return write(parent);
}

// Asks in every case, even when there is no file yet. The content is generated afresh from the
// active case, just as in createBaseDocx.
bool restoreBaseDocx(QWidget* parent)
{
    if (!QorServices::Message::yesNoQuestion(parent, Title,
                                             QStringLiteral("Soll das Basisdokument auf den Auslieferungszustand zurückgesetzt "
                                                            "werden? Ihre Änderungen daran gehen verloren."),
                                             false))
        return false;
    return write(parent);
}

// An existing document is opened unchanged. True says that the file could be launched, not that
// anything was edited.
bool editBaseDocx(QWidget* parent)
{
    // A failed write has shown its own message, so this returns without a second one.
    if (!QFileInfo::exists(baseDocxPath()) && !write(parent))
        return false;
    if (QOR::global::runFile(baseDocxPath()))
        return true;
    QorServices::Message::message(parent, Title, QStringLiteral("Das Basisdokument konnte nicht geöffnet werden."));
    return false;
}
