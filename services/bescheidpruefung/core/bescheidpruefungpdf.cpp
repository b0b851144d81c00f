#include "bescheidpruefungpdf.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/folders.h"
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QUuid>

namespace QOR {
namespace BescheidpruefungPdf {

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
    // print ends its painter, which finishes the file.
    const bool ok = print(printer) && QFileInfo(temp).size() > 0 && copyReplacing(temp, target);
    QFile::remove(temp);
    return ok;
}

} // namespace BescheidpruefungPdf
} // namespace QOR
