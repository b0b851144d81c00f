#pragma once
#include "kgui20/bookings/receiptreader.h"
#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QLabel;
class QListWidget;

namespace QOR {

// The texts of the upload dialog, in this order.
enum class UploadDialogStrings {
    Title = 0,
    Description,
    Upload,
    UploadedFiles,
    DropHere,
    ChooseFiles,
    Finish,
    CloseWarning,
    Count
};

// Uploads files as new receipts of the receipt box and remembers what it uploaded.
class BoxItemUploadManager : public QObject
{
    Q_OBJECT
public:
    explicit BoxItemUploadManager(QObject* parent = nullptr);
    // Only PDF, PNG, JPG and GIF files are taken. False with a German reason.
    bool upload(const QString& path, QString* error = nullptr);
    // (receipt id, texts: the file name) of every uploaded file, in order.
    QList<QPair<QString, QStringList>> uploaded() const { return m_uploaded; }
    static bool isSupported(const QString& path);
    // What was read from the last uploaded file (date and total of a text PDF), and its text.
    ReceiptReading lastReading() const { return m_lastReading; }
    static QString readingText(const ReceiptReading& read);

signals:
    void fileUploaded(const QString& itemId, const QString& fileName);

private:
    QList<QPair<QString, QStringList>> m_uploaded;
    ReceiptReading m_lastReading;
};

// Lets the user pick or drop receipt files and uploads them through the manager.
class BoxItemUploadDialog : public QDialog
{
    Q_OBJECT
public:
    BoxItemUploadDialog(BoxItemUploadManager* manager, const QStringList& texts, QWidget* parent, int dropMode);
    QList<QPair<QString, QStringList>> getBoxItemIds() const;

public slots:
    // Asks for files through the file chooser and uploads them.
    void chooseFiles();
    void uploadFiles(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString text(UploadDialogStrings which) const { return m_texts.value(int(which)); }

    BoxItemUploadManager* m_manager;
    QStringList m_texts;
    QListWidget* m_list;
    int m_firstUpload;
};

} // namespace QOR
