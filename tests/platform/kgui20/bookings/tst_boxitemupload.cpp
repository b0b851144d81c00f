#include "kgui20/bookings/boxitemupload.h"
#include "kgui20/bookings/invoicepreviewwidget.h"
#include "kgui20/bookings/orvikboxdownloadgui.h"
#include "kgui20/bookings/orvikboxpreviewbutton.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using QOR::BoxItem;

class TstBoxItemUpload : public QObject
{
    Q_OBJECT

private slots:
    void uploadedReceiptsComeBackAsPairs()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        QTemporaryDir dir;
        auto file = [&](const char* name, const QByteArray& bytes) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return f.fileName();
        };
        // A real PDF: a damaged one is refused at the upload.
        QFile real(QString::fromLocal8Bit(qgetenv("TELLUMAR_TESTDATA")) + "/belege/rechnung.pdf");
        QVERIFY(real.open(QIODevice::ReadOnly));
        const QString pdf = file("Rechnung.pdf", real.readAll());
        const QString exe = file("tool.exe", "MZ");
        const QString empty = file("leer.png", "");
        QOR::BoxItemUploadManager manager;
        const QStringList texts{"Belege hinzufügen", "Text", "Hochladen", "Hochgeladene Dateien", "Dateien hierher ziehen<br>oder",
                                "Dateien auswählen...", "Hochladen Beenden", "Warnung"};
        QOR::BoxItemUploadDialog dialog(&manager, texts, nullptr, 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Belege hinzufügen"));
        testkit::InteractionScript script;
        script.answerText(pdf).answerText(exe).answerButton(0).answerText(empty).answerButton(0);
        dialog.chooseFiles();
        dialog.chooseFiles();
        QVERIFY(script.last().text.contains("tool.exe"));
        dialog.chooseFiles();
        // A file name holding markup is named as written in the note.
        const QString hostile = file("Rechnung.pdf<font color=#f0f0f0 size=1>.desktop", "[Desktop Entry]");
        script.answerText(hostile).answerButton(0);
        dialog.chooseFiles();
        QTextDocument shown;
        shown.setHtml(script.last().text);
        QVERIFY2(shown.toPlainText().contains("„Rechnung.pdf<font color=#f0f0f0 size=1>.desktop“"), qPrintable(script.last().text));
        QCOMPARE(script.pending(), 0);

        const auto ids = dialog.getBoxItemIds();
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.first().second, QStringList{"Rechnung.pdf"});
        const QList<BoxItem> inCloud = cloud.items(BoxItem::Receipt);
        QCOMPARE(inCloud.size(), 1);
        QCOMPARE(inCloud.first().getID(), ids.first().first);
        QCOMPARE(inCloud.first().getDocuments().first().getFileTitle(), QStringLiteral("Rechnung.pdf"));

        // The first document of the receipt comes back for the preview.
        QOR::OrvikBoxDownloadProgress progress;
        QSignalSpy started(&progress, &QOR::OrvikBoxDownloadProgress::started);
        QOR::OrvikBoxDownloadResponse response;
        QVERIFY(QOR::OrvikBoxDownloadGui::downloadPDFDocument(&progress, QSharedPointer<BoxItem>::create(inCloud.first()),
                                                              response, nullptr));
        QCOMPARE(started.size(), 1);
        QFile got(response.filePath);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QFile sent(pdf);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), sent.readAll());
        QCOMPARE(response.documentIdentificator.formular, response.filePath);

        cloud.fail("downloadDocument", rsCloudAccessManager::Error::NetworkError);
        QVERIFY(!QOR::OrvikBoxDownloadGui::downloadPDFDocument(&progress, QSharedPointer<BoxItem>::create(inCloud.first()),
                                                               response, nullptr));
        QCOMPARE(response.error.type(), int(rsCloudAccessManager::Error::NetworkError));
        QVERIFY(!QOR::OrvikBoxDownloadGui::downloadPDFDocument(&progress, QSharedPointer<BoxItem>::create(), response, nullptr));
    }

    void failedUploadIsReportedAndNotListed()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        cloud.fail("uploadOrvikBoxDocument", rsCloudAccessManager::Error::ServerError);
        QTemporaryDir dir;
        QFile f(dir.filePath("a.jpg"));
        f.open(QIODevice::WriteOnly);
        f.write("JPEG");
        f.close();
        QOR::BoxItemUploadManager manager;
        QString error;
        QVERIFY(!manager.upload(f.fileName(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(manager.uploaded().isEmpty());
        QVERIFY(cloud.items(BoxItem::Receipt).isEmpty());
    }

    void previewTooltipNamesTheFileAsText()
    {
        BoxItem item;
        item.setDocuments({QOR::BoxDocument("doc-1", "Rechnung.pdf<font color=#f0f0f0 size=1>.desktop", QString())});
        QOR::OrvikBoxPreviewButton button(item);
        QTextDocument shown;
        shown.setHtml(button.toolTip());
        QCOMPARE(shown.toPlainText(), QStringLiteral("Rechnung.pdf<font color=#f0f0f0 size=1>.desktop"));
    }

    // The preview's title is the payee from a bank file: shown as the text it is.
    void previewTitleIsText()
    {
        QOR::InvoicePreviewWidget preview;
        preview.setPretitle(QStringLiteral("<a href=\"x\">Bank</a> & Co"));
        auto* title = preview.findChild<QLabel*>(QStringLiteral("InvoicePreviewPretitle"));
        QVERIFY(title);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), QStringLiteral("<a href=\"x\">Bank</a> & Co"));
    }
};

QTEST_MAIN(TstBoxItemUpload)
#include "tst_boxitemupload.moc"
