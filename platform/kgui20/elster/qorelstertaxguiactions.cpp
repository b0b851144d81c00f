// The ELSTER front end's test actions: preview, validation, test send and print of objections and
// of filings whose data sets were read from JSON.
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/elster/qorelstercertificate.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorprintjoboptions.h"
#include "kgui20/dataview/formviewer.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/globalinst.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QInputDialog>
#include <QPainter>
#include <QPrinter>
#ifdef TELLUMAR_HAVE_POPPLER
#include <poppler-qt5.h>
#endif
#include <functional>
#include <memory>

namespace {
const QString TestSendTitle = QStringLiteral("ELSTER-Testversand");

void showCoreErrors(QWidget* parent, const QString& title, const QList<ElsterErrorZeile>& lines)
{
    QString html = QStringLiteral("<ul>");
    for (const ElsterErrorZeile& line : lines)
        html += QStringLiteral("<li>%1</li>").arg(line.getText().toHtmlEscaped());
    html += QStringLiteral("</ul>");
    QorServices::Message::message(parent, title, html);
}

// The test sender for one send: "ElsterTestversandAnwender" is 1 for this run while the guard
// lives and back to its value afterwards.
class ForcedTestSender
{
public:
    ForcedTestSender()
        : m_old(rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("ElsterTestversandAnwender"), QStringLiteral("Printer"), 0))
    {
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("ElsterTestversandAnwender"), QStringLiteral("Printer"), 1);
    }
    ~ForcedTestSender()
    {
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("ElsterTestversandAnwender"), QStringLiteral("Printer"), m_old);
    }
    ForcedTestSender(const ForcedTestSender&) = delete;
    ForcedTestSender& operator=(const ForcedTestSender&) = delete;

private:
    QVariant m_old;
};

// A test send goes only from test mode or a developer build.
bool testSendAllowed(QWidget* parent, bool showMessages)
{
    if (QOR::global::rs_isDeveloperMode())
        return true;
    rs_logWarning(QStringLiteral("ELSTER-Testversand abgelehnt: nur im Testmodus oder in einer Entwicklerversion."));
    if (showMessages)
        QorServices::Message::message(parent, TestSendTitle,
                                      QStringLiteral("Ein Testversand ist nur im Testmodus oder in einer Entwicklerversion möglich."));
    return false;
}

// The certificate given, or one the user picks (file and PIN); false when cancelled.
bool chosenCertificate(QWidget* parent, const qorElsterCertificate& given, qorElsterCertificate& out)
{
    if (!given.getConfiguration().getMedium().getPath().isEmpty()) {
        out = given;
        return true;
    }
    const QString file = rsFileDialog::getOpenFileName(parent, QStringLiteral("ELSTER-Zertifikat für den Testversand"), QString(),
                                                       QStringLiteral("ELSTER-Zertifikate (*.pfx *.json)"));
    if (file.isEmpty())
        return false;
    QorServices::Question q;
    q.kind = QorServices::Question::Password;
    q.title = QStringLiteral("ELSTER-Zertifikat");
    q.text = QStringLiteral("Bitte geben Sie die PIN des ELSTER-Zertifikats ein.");
    q.detail = QStringLiteral("PIN");
    QString pin = QorServices::Interaction::ask(q, [&] {
                      QorServices::Answer a;
                      bool ok = false;
                      a.text = QInputDialog::getText(parent, q.title, q.text, QLineEdit::Password, QString(), &ok);
                      if (!ok)
                          a.text.clear();
                      return a;
                  }).text;
    if (pin.isEmpty())
        return false;
    out.setConfiguration(ElsterAPI::CertificateConfiguration(ElsterAPI::CertificateMedium(file), pin));
    pin.fill(QLatin1Char('\0'));
    return true;
}

// A developer's test send: refused outside developer mode, the certificate given or picked, the
// test sender forced for this send alone; the core's findings shown when it fails.
template <class Data>
bool testSend(QWidget* parent, Data& data, const qorElsterCertificate& certificate, bool showMessages, const std::function<void()>& mark)
{
    qorElsterCertificate chosen;
    if (!testSendAllowed(parent, showMessages) || !chosenCertificate(parent, certificate, chosen))
        return false;
    const ForcedTestSender test;
    mark();
    qorElsterTaxCore core;
    if (!core.send(data, chosen)) {
        if (showMessages)
            showCoreErrors(parent, TestSendTitle, core.getErrorList());
        return false;
    }
    return true;
}

} // namespace

bool qorElsterTaxCore::printPdfs(QPrinter* printer, const QStringList& files)
{
#ifdef TELLUMAR_HAVE_POPPLER
    QPainter painter;
    bool first = true;
    for (const QString& file : files) {
        QFile f(file);
        std::unique_ptr<Poppler::Document> doc(f.open(QIODevice::ReadOnly) ? Poppler::Document::loadFromData(f.readAll()) : nullptr);
        if (!doc || doc->isLocked())
            return false;
        for (int i = 0; i < doc->numPages(); ++i) {
            std::unique_ptr<Poppler::Page> page(doc->page(i));
            const QImage image = page ? page->renderToImage(150, 150) : QImage();
            if (image.isNull())
                return false;
            if (first ? !painter.begin(printer) : !printer->newPage())
                return false;
            first = false;
            painter.drawImage(painter.viewport(), image);
        }
    }
    return painter.isActive() ? painter.end() : false;
#else
    Q_UNUSED(printer)
    Q_UNUSED(files)
    return false;
#endif
}

namespace {
bool printSent(QWidget* parent, const QStringList& files, const qorPrintJobOptions& options)
{
    if (files.isEmpty())
        return false;
    if (QPrinter* printer = options.getPrinter()) {
        // A PDF printer without a file of its own prints into a temporary file, which goes into
        // the ELSTER outbox whole.
        if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
            QTemporaryDir temp;
            const QString printed = temp.filePath(QStringLiteral("Druck.pdf"));
            const QString target = QorPlatformApi::Folders::elsterOutbox() + QStringLiteral("/Druck.pdf");
            printer->setOutputFileName(printed);
            bool ok = temp.isValid() && qorElsterTaxCore::printPdfs(printer, files);
            printer->setOutputFileName(QString());
            QString why;
            ok = ok && QDir().mkpath(QorPlatformApi::Folders::elsterOutbox())
                 && QOR::WholeFileWriter::copy(printed, target, &why, QOR::WholeFileWriter::Access::Private);
            rs_logInfo(QStringLiteral("ELSTER-Druck auf %1: %2").arg(target, ok ? QStringLiteral("gedruckt") : QStringLiteral("fehlgeschlagen")));
            return ok;
        }
        const bool ok = qorElsterTaxCore::printPdfs(printer, files);
        rs_logInfo(QStringLiteral("ELSTER-Druck auf %1: %2").arg(printer->outputFileName(), ok ? QStringLiteral("gedruckt") : QStringLiteral("fehlgeschlagen")));
        return ok;
    }
    // The program's PDF printer: the user chooses where each document goes.
    bool any = false;
    for (const QString& file : files) {
        const QString target = rsFileDialog::getSaveFileName(parent, QStringLiteral("Drucken"), QFileInfo(file).fileName(),
                                                             QStringLiteral("PDF-Dateien (*.pdf)"));
        if (target.isEmpty())
            continue;
        QString why;
        if (QOR::WholeFileWriter::copy(file, target, &why, QOR::WholeFileWriter::Access::Private))
            any = true;
        else
            QorServices::Message::message(parent, QStringLiteral("Drucken"), QStringLiteral("Die PDF-Datei wurde nicht geschrieben: %1").arg(why));
    }
    return any;
}
} // namespace

bool qorElsterTaxGui::preview(qorElsterEinspruchData& data, int viewerType)
{
    Q_UNUSED(viewerType)
    qorElsterTaxCore core;
    const bool ok = core.preview(data);
    PdfDokumentList documents;
    for (const qorElsterPDFPrintItem& item : data.getPreviewPDFItemList()) {
        PdfDokument d(item.getPath(), 1, int(data.getBesitzer()), 0);
        d.setTitel(0, item.getTitle());
        documents << d;
    }
    if (!ok && documents.isEmpty()) {
        showCoreErrors(m_parent, QStringLiteral("ELSTER-Vorschau"), core.getErrorList());
        return false;
    }
    QOR::FormViewer::showGenericPreview(m_parent, QStringLiteral("ELSTER-Vorschau Einspruch"), documents, 0, false, false, nullptr, 0);
    return ok;
}

bool qorElsterTaxGui::previewFiling(qorElsterJahresvezaveData& data, int viewerType)
{
    Q_UNUSED(viewerType)
    qorElsterTaxCore core;
    const bool ok = core.preview(data);
    PdfDokumentList documents;
    for (const qorElsterJahresvezaveItem& item : data.getItemList())
        if (!item.getPDFPath().isEmpty()) {
            PdfDokument d(item.getPDFPath(), 1, item.owner, 0);
            d.setTitel(0, item.getPDFName());
            documents << d;
        }
    if (!ok)
        showCoreErrors(m_parent, QStringLiteral("ELSTER-Vorschau"), core.getErrorList());
    if (!documents.isEmpty())
        QOR::FormViewer::showGenericPreview(m_parent, QStringLiteral("ELSTER-Vorschau"), documents, 0, false, false, nullptr, 0);
    return ok;
}

bool qorElsterTaxGui::validate(qorElsterJahresvezaveData& data, bool showMessages)
{
    qorElsterTaxCore core;
    const bool ok = core.validate(data, showMessages);
    if (showMessages && ok)
        QorServices::Message::message(m_parent, QStringLiteral("ELSTER-Prüfung"), QStringLiteral("Die Erklärung ist gültig."));
    else if (showMessages)
        showCoreErrors(m_parent, QStringLiteral("ELSTER-Prüfung"), core.getErrorList());
    return ok;
}

bool qorElsterTaxGui::send(qorElsterEinspruchData& data, const qorElsterCertificate& certificate, bool showMessages, bool, bool)
{
    return testSend(m_parent, data, certificate, showMessages, [&data] { data.setTestfall(true); });
}

bool qorElsterTaxGui::send(qorElsterJahresvezaveData& data, const qorElsterCertificate& certificate, bool showMessages, bool, bool)
{
    return testSend(m_parent, data, certificate, showMessages, [] {});
}

bool qorElsterTaxGui::print(const qorElsterEinspruchData& data, const qorPrintJobOptions& options)
{
    QStringList files;
    for (const qorElsterPDFPrintItem& item : data.getSendingPDFItemList())
        files << item.getPath();
    return printSent(m_parent, files, options);
}

bool qorElsterTaxGui::print(const qorElsterJahresvezaveData& data, const qorPrintJobOptions& options)
{
    QStringList files;
    for (const qorElsterJahresvezaveItem& item : data.getItemList())
        if (!item.getPDFPath().isEmpty())
            files << item.getPDFPath();
    return printSent(m_parent, files, options);
}

qorElsterJahresvezaveData::qorElsterJahresvezaveData(const QList<ElsterAPI::JahresvezaveData>& sets, Vezave* fall, int owner)
    : qorJahresvezaveData(nullptr, owner), tree(nullptr), authenticated(true), second(false), both(false), bescheidRueck(false),
      m_sets(sets), m_fall(fall)
{
    setVezavebescheidRequest(ElsterAPI::VezavebescheidRequest(false));
}

qorElsterJahresvezaveData::~qorElsterJahresvezaveData()
{
    if (m_autoCleanup)
        m_handler.cleanup();
}

QList<ElsterAPI::ApiRecord> qorElsterJahresvezaveData::getElsterAPIRecords() const
{
    if (m_sets.isEmpty())
        return qorJahresvezaveData::getElsterAPIRecords();
    QList<ElsterAPI::ApiRecord> out;
    for (const ElsterAPI::JahresvezaveData& set : m_sets)
        out << ElsterAPI::ApiRecord{set.getDatenart(), set.toJson()};
    return out;
}

void qorElsterJahresvezaveData::Handler::cleanup()
{
    for (const QString& f : m_files)
        QFile::remove(f);
    m_files.clear();
    // Only the previews are the filing's own files; what was sent belongs to the case.
    const QString previews = QDir(QorPlatformApi::Folders::writableHome() + QStringLiteral("/ELSTER-Vorschau")).absolutePath();
    for (qorElsterJahresvezaveItem& item : m_data->items())
        if (!item.getPDFPath().isEmpty() && QFileInfo(item.getPDFPath()).absolutePath() == previews && !item.pdf.getName().isEmpty()
            && item.sendeberichtPath.isEmpty()) {
            QFile::remove(item.getPDFPath());
            item.pdf = ElsterAPI::PDFFile();
        }
}

ElsterAPI::EinspruchData qorElsterTaxGui::einspruchRecord(const qorElsterEinspruchData& data)
{
    ElsterAPI::EinspruchData record;
    record.setBesitzer(int(data.getBesitzer()));
    record.setBescheiddatum(data.getBescheiddatum());
    record.setPerson(data.getPerson());
    record.setBegruendungen(data.getBegruendungen());
    record.setAdV(data.isAdV());
    const int year = QOR::global::GetGlobal() ? QOR::global::GetGlobal()->getVezavejahr() : GlobalInst::ProgramYear;
    record.setVezaveData(ElsterAPI::VezaveData(ElsterAPI::DatenartESt, year, data.getVezavenummer()));
    return record;
}

bool qorElsterTaxGui::exportToJSONFile(const qorElsterEinspruchData& data)
{
    const QString title = QStringLiteral("Einspruchsdaten exportieren");
    QStringList errors;
    if (!qorElsterTaxCore::check(data, errors)) {
        QString html = QStringLiteral("<p>Die ELSTER-Prüfung meldet:</p><ul>");
        for (const QString& e : errors)
            html += QStringLiteral("<li>%1</li>").arg(e.toHtmlEscaped());
        QorServices::Message::message(m_parent, title, html + QStringLiteral("</ul>"));
    }
    const QString folder = rsFileDialog::getExistingDirectory(m_parent, QStringLiteral("Ordner für die JSON-Datei wählen"),
                                                              QorPlatformApi::Folders::userHome());
    if (folder.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(QStringLiteral("ElsterEinspruch_%1.json").arg(int(data.getBesitzer())));
    QString why;
    // The record holds the tax number and the person: private to the user.
    if (!QOR::WholeFileWriter::writeAll(path, einspruchRecord(data).toJson(QJsonDocument::Indented, true).toUtf8(), &why,
                                        QOR::WholeFileWriter::Access::Private)) {
        QorServices::Message::message(m_parent, title,
                                      QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                                          .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), why.toHtmlEscaped()));
        return false;
    }
    QorServices::Message::message(m_parent, title,
                                  QStringLiteral("Die Einspruchsdaten wurden in „%1“ gespeichert.")
                                      .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
    return true;
}
