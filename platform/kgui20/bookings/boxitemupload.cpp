#include "kgui20/bookings/boxitemupload.h"
#include "kgui20/bookings/receiptreader.h"
#include "kcore20/data/eurotype.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorservices512/message.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace QOR {

namespace {
constexpr qint64 kMaxUploadBytes = 20 * 1024 * 1024;
}

BoxItemUploadManager::BoxItemUploadManager(QObject* parent) : QObject(parent) {}

bool BoxItemUploadManager::isSupported(const QString& path)
{
    static const QStringList kinds{QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("gif")};
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

bool BoxItemUploadManager::upload(const QString& path, QString* error)
{
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!isSupported(path))
        return fail(QStringLiteral("Die Datei „%1“ hat kein unterstütztes Format (PDF, PNG, JPG oder GIF).").arg(name));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(name));
    if (f.size() > kMaxUploadBytes)
        return fail(QStringLiteral("Die Datei „%1“ ist größer als 20 MB.").arg(name));
    const QByteArray bytes = f.readAll();
    // A PDF is checked and read in a worker thread (the window goes on); a damaged one is refused.
    ReceiptReader::Checked checked;
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        checked = ReceiptReader::checkAndReadPdf(bytes);
        if (!checked.error.isEmpty())
            return fail(QStringLiteral("Die Datei „%1“ wird nicht übernommen: %2").arg(name, checked.error));
    }
    QString id;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    const rsCloudAccessManager::Error e = cloud->uploadOrvikBoxDocument(name, bytes, id);
    if (!e.isOk())
        return fail(e.text());
    // Date and total of a text PDF go onto the receipt; the receipt is kept either way.
    const ReceiptReading read = checked.reading;
    m_lastReading = read;
    if (!read.isEmpty()) {
        QJsonObject changes;
        if (read.date.isValid())
            changes.insert(QStringLiteral("date"), read.date.toString(Qt::ISODate));
        if (read.hasAmount)
            changes.insert(QStringLiteral("amount"), QString::number(double(read.cents) / 100.0, 'f', 2));
        QByteArray answer;
        if (!cloud->updateOrvikBoxItem(id, QJsonDocument(changes).toJson(QJsonDocument::Compact), answer).isOk())
            m_lastReading = ReceiptReading();
    }
    m_uploaded << qMakePair(id, QStringList{name});
    emit fileUploaded(id, name);
    return true;
}

QString BoxItemUploadManager::readingText(const ReceiptReading& read)
{
    if (read.isEmpty())
        return QStringLiteral("Datum und Betrag nicht ausgelesen");
    QStringList parts;
    parts << (read.date.isValid() ? QStringLiteral("Datum %1").arg(read.date.toString(QStringLiteral("dd.MM.yyyy")))
                                  : QStringLiteral("Datum nicht ausgelesen"));
    parts << (read.hasAmount ? QStringLiteral("Betrag %1 €").arg(EuroType::fromCent(read.cents).getText())
                             : QStringLiteral("Betrag nicht ausgelesen"));
    return parts.join(QStringLiteral(", "));
}

BoxItemUploadDialog::BoxItemUploadDialog(BoxItemUploadManager* manager, const QStringList& texts, QWidget* parent,
                                         int dropMode)
    : QDialog(parent), m_manager(manager), m_texts(texts), m_list(new QListWidget(this)),
      m_firstUpload(manager ? manager->uploaded().size() : 0)
{
    setObjectName(QStringLiteral("BoxItemUploadDialog"));
    setWindowTitle(text(UploadDialogStrings::Title));
    setAcceptDrops(dropMode != 0);
    auto* layout = new QVBoxLayout(this);
    auto* description = new QLabel(text(UploadDialogStrings::Description), this);
    description->setWordWrap(true);
    layout->addWidget(description);
    auto* drop = new QLabel(text(UploadDialogStrings::DropHere), this);
    drop->setAlignment(Qt::AlignCenter);
    drop->setObjectName(QStringLiteral("UploadDropArea"));
    layout->addWidget(drop);
    auto* choose = new QPushButton(text(UploadDialogStrings::ChooseFiles), this);
    layout->addWidget(choose, 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(text(UploadDialogStrings::UploadedFiles)), this));
    layout->addWidget(m_list);
    auto* finish = new QPushButton(text(UploadDialogStrings::Finish), this);
    layout->addWidget(finish, 0, Qt::AlignRight);
    connect(choose, &QPushButton::clicked, this, &BoxItemUploadDialog::chooseFiles);
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
}

QList<QPair<QString, QStringList>> BoxItemUploadDialog::getBoxItemIds() const
{
    return m_manager ? m_manager->uploaded().mid(m_firstUpload) : QList<QPair<QString, QStringList>>();
}

void BoxItemUploadDialog::chooseFiles()
{
    const QString path = rsFileDialog::getOpenFileName(this, text(UploadDialogStrings::ChooseFiles), QString(),
                                                       QStringLiteral("Belege (*.pdf *.png *.jpg *.jpeg *.gif)"));
    if (!path.isEmpty())
        uploadFiles({path});
}

void BoxItemUploadDialog::uploadFiles(const QStringList& paths)
{
    if (!m_manager)
        return;
    QStringList errors;
    for (const QString& p : paths) {
        QString error;
        if (m_manager->upload(p, &error))
            m_list->addItem(QStringLiteral("%1 – %2").arg(QFileInfo(p).fileName(),
                                                          BoxItemUploadManager::readingText(m_manager->lastReading())));
        else
            errors << error.toHtmlEscaped();   // the texts name files: shown as text, never as markup
    }
    if (!errors.isEmpty())
        QorServices::Message::error(this, errors.join(QStringLiteral("<br>")));
}

void BoxItemUploadDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptDrops() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BoxItemUploadDialog::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& u : event->mimeData()->urls())
        if (u.isLocalFile())
            paths << u.toLocalFile();
    uploadFiles(paths);
    event->acceptProposedAction();
}

} // namespace QOR
