#include "bescheidpruefungpdf.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/folders.h"
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QUuid>

namespace QOR {
namespace BescheidpruefungPdf {

namespace {
bool isWholePdf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16 || !f.read(5).startsWith("%PDF-"))
        return false;
    f.seek(qMax<qint64>(0, f.size() - 64));
    return f.read(64).trimmed().endsWith("%%EOF");
}
} // namespace

bool copyReplacing(const QString& source, const QString& target)
{
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return false;
    return WholeFileWriter::copy(source, target, nullptr, WholeFileWriter::Access::Private);
}

bool printReplacing(QPrinter* printer, const QString& target, const std::function<bool(QPrinter*)>& print)
{
    if (!printer || target.isEmpty())
        return false;
    // The printer writes its file as it goes; a folder only the user may enter keeps the
    // unfinished letter from others.
    QString folder = QorPlatformApi::Folders::privateDocuments();
    if (folder.isEmpty())
        folder = QFileInfo(target).absolutePath();
    const QString temp = folder + QStringLiteral("/.druck-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf");
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(temp);
    // print ends its painter, which finishes the file. The printer says nothing of a write that
    // failed (a full disk): only a file that ends as a PDF does is the whole letter.
    const bool ok = print(printer) && isWholePdf(temp) && copyReplacing(temp, target);
    QFile::remove(temp);
    return ok;
}

} // namespace BescheidpruefungPdf
} // namespace QOR
