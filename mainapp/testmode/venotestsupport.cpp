// Small support of the test sends and the runner: size limit, log stream, test certificate,
// ELSTER error lines, protocol files, the conversion target and the protocol XML of a case.
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/xmlwriter.h"
#include "kbae20/va0000_.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kgui20/dataview/formularapp.h"
#include "kgui20/elster/elstererrorzeile.h"
#include "kgui20/elster/qorelstercore.h"
#include "kgui20/elster/qorjahresvezavedata.h"
#include "kgui20/elster/qorelstertaxdata.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/testflags.h"
#include <QHash>
#include "kgui20/elster/rselstercheckoptions.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QDir>
#include <QFileInfo>
#include "QorSdkCore/wholefilewriter.h"
#include <QBuffer>
#include <QTextCodec>
#include <QTextStream>

// Supplies the test runs with checks, log output and files drawn from the active case. Problems
// are logged and, where a function has a result, returned as false, so a caller can go on with the
// next step. Protocol text takes one path: a request names a kind, writeProtokollByKind sends it
// to the matching exporter, and that one writes into the caller's stream, be it for a file or for
// the log. File contents are put together in memory and then passed to the whole-file writer in
// one call. The active project index and the sub-test settings are shared state that must be set
// beforehand.
CompressedSizeCheck::CompressedSizeCheck(quint64 limitKB, const QByteArray& data)
    : withinLimit(false), limit(limitKB), compressedSize(0)
{
    // Whole kilobytes, rounded down: 2047 compressed bytes count as 1 and still pass a limit of 1,
    // while 2048 count as 2 and don't. The size includes the four length bytes that qCompress puts
    // in front of the data.
    compressedSize = qCompress(data, -1).size() / 1024;
    withinLimit = quint64(compressedSize) <= limit;
}

// The returned stream keeps the bare logger pointer and its own copies of category and level, so
// the logger must outlive the stream. Null and disabled loggers are checked at each message, not
// here, so a logger enabled later does take effect. Levels other than 2 to 5 drop the text
// silently.
QOR::Logging::Logger::LoggerStream makeLoggerStream(QOR::Logging::Logger* logger, const QString& category, int level)
{
    return QOR::Logging::Logger::LoggerStream([logger, category, level](const QString& text) {
        if (!logger || !logger->isEnabled())
            return;
        switch (level) {
        case 2: logger->critical(category, text, 0); break;
        case 3: logger->warning(category, text, 0); break;
        case 4: logger->info(category, text, 0); break;
        case 5: logger->debug(category, text, 0); break;
        default: break;
        }
    });
}

QString testCertificatePath()
{
    const TellumarParameter* params = rs_getConstTellumarParameterPtr();
    QString root = params ? params->getTestDataRootDir() : QString();
    // Covers both missing parameters and an unset root. The result then depends on the directory
    // the program was started in or has since changed to.
    if (root.isEmpty())
        root = QDir::currentPath();
    const QChar sep = QDir::separator();
    return QDir::toNativeSeparators(root + sep + QStringLiteral("elster.test") + sep + QStringLiteral("test-vast-soft-pse2.pfx"));
}

// Returns the number of lines handled, not the number of errors: information lines are counted as
// well.
int logElsterErrorLines(const QList<ElsterErrorZeile>& lines)
{
    int count = 0;
    for (const ElsterErrorZeile& line : lines) {
        const QString text = rs_replaceMacroText(line.getHtmlText(line.getOwner()), nullptr, nullptr);
        const ElsterAPI::ValidationRecord record = line.getRecord();
        // Only a record that is filled and of kind 2 goes out as information. A line with an empty
        // record counts as an error, so nothing unknown is played down.
        if (record.isEmpty() || record.getKind() != 2)
            rs_logError(text);
        else
            rs_logInfo(text);
        ++count;
    }
    return count;
}

// Runs three checks in order and stops at the first that fails: whether the service supports the
// type for the year, whether sending is blocked, and the full check. The block is looked at only
// with checkSenden, so a plain check can succeed while sending is blocked.
bool checkElsterDatenart(const Va0000_* voranmeldung, bool checkSenden)
{
    const int year = QOR::global::GetGlobal()->getVezavejahr_4(0);
    rsElsterCheckOptions options;
    options.setCheckSenden(checkSenden);
    // Without an element, the type is derived from the mode the active case is in, and the
    // corrected mark is not set here.
    if (voranmeldung) {
        options.setDatatype(voranmeldung->getElsterDatenart());
        options.setKorrigierteVoranmeldung(voranmeldung->getKorrigierteVoranmeldung() == 1);
    } else {
        options.setDatatype(EPA(ProjektIndex::activeIndex())->mapCurrentModi2ElsterVezaveart());
    }
    options.setVezavejahr(year);
    options.setParentWidgetToShowMessage(nullptr);
    options.setModiEUENextYearActive(QOR::Project::isModiActive(ProgramMode::EUE) && year > 2019);

    const qorElsterCore core;
    if (!core.getService().isDataTypeSupported(options.getDatatype(), options.getVezavejahr())) {
        rs_logWarning(QStringLiteral("Datenart %1 für %2 wird noch nicht unterstützt.")
                          .arg(qorElsterCoreHelper::toString(options.getDatatype(), false))
                          .arg(options.getVezavejahr()));
        return false;
    }
    if (checkSenden && isElsterBlocked(options)) {
        rs_logError(QStringLiteral("Elster-Verarbeitung ist serverseitig blockiert (isElsterBlocked()==true)"));
        return false;
    }
    QString message;
    // 0 means failure here, the reverse of many status codes; message then carries the reason into
    // the log.
    if (qorElsterVersion::checkElster(options, message) == 0) {
        rs_logError(QStringLiteral("zElster::checkElster liefert Fehler: %1").arg(message));
        return false;
    }
    return true;
}

// earlier is the number of files of this type already named. For a case "fall", the first gets
// "fall.<owner>.<type>.json" and the third, with earlier = 2, "fall.<owner>.<type>_2.json". The
// path is joined on outside arg(), so a percent sign in it is not taken for a placeholder.
QString elsterApiJsonName(const QString& casePath, int owner, const QString& typeName, int earlier)
{
    return casePath + QStringLiteral(".%1.%2%3.json")
                          .arg(QorServices::Besitzer::toString(QorServices::BesitzerType(owner)), typeName,
                               earlier == 0 ? QString() : QStringLiteral("_%1").arg(earlier));
}

namespace {
void writeElsterAPIJSON(const QList<ElsterAPI::ApiRecord>& records, int owner)
{
    if (!rs_isSubTest(QStringLiteral("createElsterAPIJSON")))
        return;
    const rsOptionsGlobal* options = rsOptionsGlobal::getInstance();
    const QString section = QStringLiteral("FileProperties");
    QString casePath = options->getOptionData(QStringLiteral("FallSpeicherort"), section).toString();
    // The case properties keep the folder and the name apart: the files go beside the case, in its folder.
    const QString name = options->getOptionData(QStringLiteral("FallName"), section).toString();
    if (!name.isEmpty() && QFileInfo(casePath).isDir())
        casePath = QDir(casePath).absoluteFilePath(name);
    // Counts by type, starting at 0 for a type not met before. Two records of one type thus get
    // different names and the second doesn't replace the first.
    QHash<int, int> earlier;
    for (const ElsterAPI::ApiRecord& record : records) {
        // A reference into the hash, so the ++ below is kept for the next record of this type. The
        // number is used up even if the write then fails.
        int& count = earlier[record.datenart];
        const QString file = elsterApiJsonName(casePath, owner, qorElsterCoreHelper::toShortString(record.datenart), count);
        ++count;
        QString why;
        if (!QOR::WholeFileWriter::writeAll(file, record.json.toUtf8(), &why))
            rs_logError(QStringLiteral("JSON-Datei %1 konnte nicht geschrieben werden").arg(file));
    }
}
} // namespace

void createElsterAPIJSON(const qorJahresvezaveData& data)
{
    // writeElsterAPIJSON checks this too; asking here as well avoids collecting the records when
    // they are not wanted.
    if (rs_isSubTest(QStringLiteral("createElsterAPIJSON")))
        writeElsterAPIJSON(data.getElsterAPIRecords(), data.owner);
}

void createElsterAPIJSON(const qorElsterTaxData& data)
{
    writeElsterAPIJSON({ElsterAPI::ApiRecord{data.getDatatype(), data.getJson()}}, data.getBesitzer());
}

// ---- Protocol files ----------------------------------------------------------------------

void writeTestProtokoll(DatenBase* element, QTextStream& out, int mode)
{
    if (!element)
        return;
    QList<DatenBase*> children;
    // The first null entry ends the list; entries after it are not visited.
    for (DatenBase* c : element->GetChildlist()) {
        if (!c)
            break;
        children << c;
    }
    if (mode != 1) {
        qor_logAssert("mainapp/venotest", __LINE__, QStringLiteral("Modus %1 nicht impl.").arg(mode));
        return;
    }
    if (element->getLevel() >= 2 && !element->isEmpty(false, true)) {
        bool ok = true;
        const QString dlg = rs_mapDB2DlgPath(element->GetPath(2), ok);
        // The dialog path is put in front only if the mapping succeeded; otherwise the line begins
        // with '#', followed by the database path.
        if (ok)
            out << dlg;
        out << '#' << element->GetPath(2) << '\n';
    }
    for (DatenBase* c : children)
        writeTestProtokoll(c, out, 1);
}

// "db_useddlg" selects mode 1, the one in which writeTestProtokoll writes its lines. The search
// respects case, unlike the choice of exporter in writeProtokollByKind.
void writeDbProtokoll(DatenBase* root, QTextStream& out, const QString& kind)
{
    writeTestProtokoll(root, out, kind.contains(QLatin1String("_useddlg")) ? 1 : 0);
}

void writeProtokollByKind(QTextStream& out, const QString& kind)
{
    // Lower case serves only to choose the exporter, which itself receives kind as it was given. A
    // kind with none of the three prefixes writes nothing.
    const QString lower = kind.toLower();
    if (lower.startsWith(QLatin1String("protokol"))) {
        if (Protokoll_* p = ProjektIndex::activeIndex().GetProtokoll())
            p->exportProto(out, kind);
    } else if (lower.startsWith(QLatin1String("db"))) {
        writeDbProtokoll(GetVezavePtrGlobal(ProjektIndex::activeIndex()), out, kind);
    } else if (lower.startsWith(QLatin1String("navi"))) {
        exportDlgTree(out, kind);
    }
}

// request is a kind with an optional target after the first '#': "navi#out.txt" gives kind "navi"
// and path "out.txt". With plain "navi", or nothing after the '#', the file is baseName + ".navi"
// in the writable home.
void writeProtokollFile(const QString& baseName, const QString& request)
{
    const int hash = request.indexOf(QLatin1Char('#'));
    const QString kind = hash < 0 ? request : request.left(hash);
    QString path = hash < 0 ? QString() : request.mid(hash + 1);
    // The writable home: the program's own folder is no place for test output.
    if (path.isEmpty())
        path = QOR_ApplicationDirectories::getWriteableHomeDir() + baseName + QLatin1Char('.') + kind;
    QString text;
    {
        QTextStream out(&text);
        writeProtokollByKind(out, kind);
    }
    QString why;
    // Encoded in the locale's codec, unlike the UTF-8 of writeStringList, so characters outside
    // that codec are lost.
    if (!QOR::WholeFileWriter::writeAll(path, QTextCodec::codecForLocale()->fromUnicode(text), &why))
        rs_logWarning(QStringLiteral("Protokolldatei %1 konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), why));
}

// ---- Conversion run and protocol XML -------------------------------------------------------

QString conversionTarget(const QString& casePath, const QString& newExtension)
{
    if (casePath.endsWith(newExtension))
        return casePath;
    // Only the file name's own suffix: a point in a folder name is not an extension.
    const int nameStart = qMax(casePath.lastIndexOf(QLatin1Char('/')), casePath.lastIndexOf(QLatin1Char('\\'))) + 1;
    // The length limit takes the dot and up to three characters for a suffix. "fall.old" has size
    // 8 and its dot at 4, so ".old" is replaced; in "fall.json" five characters remain, so the new
    // extension is added behind ".json".
    const int dot = casePath.lastIndexOf(QLatin1Char('.'));
    QString target = casePath;
    if (dot >= nameStart && casePath.size() - dot <= 4)
        target.truncate(dot);
    return target + newExtension;
}

// Adds ".proto" to the full name and keeps the old suffix, so "fall.abc" gives "fall.abc.proto".
// If the case has no protocol, the file is still written, with an empty list.
bool exportCaseProtocol(const QString& casePath)
{
    const QFileInfo info(casePath);
    const QString path = info.absoluteFilePath() + QStringLiteral(".proto");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        XmlWriter xml(&buffer);
        xml.setAutoNewLine(true);
        xml.writeRaw(QStringLiteral("<!DOCTYPE Protokoll><Protokoll>"));
        xml.writeTaggedString(QStringLiteral("Fall"), info.fileName(), AttrMap());
        xml.writeOpenTag(QStringLiteral("Protokolleintraege"), AttrMap());
        if (const Protokoll_* p = ProjektIndex::activeIndex().GetProtokoll()) {
            const QList<ProtokollNode> entries = p->entries();
            // The seven elements of an entry stand directly in the list with no element around
            // each entry. A reader can tell entries apart only by their order, so that order must
            // stay the same.
            for (const ProtokollNode& n : entries) {
                xml.writeTaggedString(QStringLiteral("Timestamp"), n.timestamp.getString(QString()), AttrMap());
                xml.writeTaggedString(QStringLiteral("Session"), QString::number(n.session), AttrMap());
                xml.writeTaggedString(QStringLiteral("Number"), QString::number(n.number), AttrMap());
                xml.writeTaggedString(QStringLiteral("Action"), ProtokollNode::ActionStr(n.action), AttrMap());
                xml.writeTaggedString(QStringLiteral("IdWo"), QString::number(n.idWo), AttrMap());
                xml.writeTaggedString(QStringLiteral("Data"), QString::number(n.data), AttrMap());
                xml.writeTaggedString(QStringLiteral("Data2"), n.data2, AttrMap());
            }
        }
        xml.writeCloseTag(QStringLiteral("Protokolleintraege"));
        xml.writeRaw(QStringLiteral("</Protokoll>"));
    }
    QString why;
    if (!QOR::WholeFileWriter::writeAll(path, buffer.data(), &why)) {
        rs_logWarning(QStringLiteral("Protokolldatei %1 konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    return true;
}

// The gate of the developer slots. A refusal is logged with the slot's name, so callers can simply
// return without a message of their own.
bool developerSlotAllowed(const char* slot)
{
    if (QOR::global::rs_isDeveloperMode())
        return true;
    rs_logWarning(QStringLiteral("Entwicklerfunktion %1 abgelehnt: nur im Test- oder Entwicklermodus.").arg(QLatin1String(slot)));
    return false;
}
