/*
 * Exercises the dialogs that end an objection and the hand-over to the mail program. The copy
 * dialog offers entries that put parts of the mail on the clipboard, and the success message
 * offers saving a PDF and closes with OK. Modal dialogs are answered by a script registered before
 * exec, and outside effects such as opening a folder or sending a mail are caught by recorders.
 * The edition flag in AppContext is global and changes how the dialogs look.
 */
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/infobox.h"
#include "QorSdkGui/overviewbutton.h"
#include "kgui20/documents/rsmailto.h"
#include "qorservices512/appcontext.h"
#include "services/bescheidpruefung/steps/bescheidpruefungeinspruchdialogs.h"
#include "testkit/testkit.h"
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

using Copy = QOR::BescheidpruefungEinspruchMailKopierenDialog;
using Success = QOR::BescheidpruefungEinspruchSuccessMessage;

class tst_BescheidpruefungEinspruchDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test even when a check failed midway, so a test that switched the edition
    // cannot change the look expected by the next.
    void cleanup() { QorServices::AppContext::setVelmoVersion(false); }

    void copyDialogShowsThreeEntriesAndCopiesWholeTexts()
    {
        // The body holds a blank line and a run of three spaces on purpose, to tell the shortened
        // preview from the full text that is copied.
        const QString body = QStringLiteral("Sehr geehrte Damen und Herren,\n\nhiermit lege ich   Einspruch ein.\nGruß");
        Copy d(QStringLiteral("poststelle@fa.example"), QStringLiteral("Einspruch"), body, QStringLiteral("/tmp/x/Einspruch.pdf"));
        QCOMPARE(d.windowTitle(), QStringLiteral("E-Mail erstellt"));
        QCOMPARE(d.windowModality(), Qt::WindowModal);
        QCOMPARE(d.entry(0)->title(), QStringLiteral("<b>E-Mail-Adresse kopieren</b>"));
        QCOMPARE(d.entry(0)->description(), QStringLiteral("poststelle@fa.example"));
        // The preview folds line breaks and repeated spaces into single spaces. It serves for
        // display only, as the click below must copy the body unchanged.
        QCOMPARE(d.entry(2)->description(), QStringLiteral("Sehr geehrte Damen und Herren, hiermit lege ich Einspruch ein. Gruß"));
        QCOMPARE(d.entry(3)->description(), QStringLiteral("Einspruch.pdf"));
        // The PDF entry is filled with the bare file name, yet it stays hidden even though a path
        // was given. Entries 0 to 2 are the visible ones.
        QVERIFY(d.entry(3)->isHidden());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!d.entry(i)->isHidden());
            QCOMPARE(d.entry(i)->accessoryName(), QStringLiteral("ICON_BIGBUTTONARROW_RIGHT"));
        }
        // Each click replaces the clipboard's content. The entries are clicked in the order 2, 0,
        // 1, so no check can pass on text left by the click before it.
        QClipboard* c = QGuiApplication::clipboard();
        d.entry(2)->click();
        QCOMPARE(c->text(), body);
        d.entry(0)->click();
        QCOMPARE(c->text(), QStringLiteral("poststelle@fa.example"));
        d.entry(1)->click();
        QCOMPARE(c->text(), QStringLiteral("Einspruch"));
    }

    void longBodyPreviewEndsInEllipsis()
    {
        // Eleven characters repeated 400 times make 4,400, well beyond what the preview shows. The
        // trailing space is part of the body and must reach the clipboard too.
        const QString body = QStringLiteral("Begründung ").repeated(400);
        Copy d(QString(), QString(), body, QString());
        const QString preview = d.entry(2)->description();
        QVERIFY(preview.endsWith(QChar(0x2026)));
        QVERIFY(preview.size() < body.size());
        d.entry(2)->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), body);
    }

    void secondEditionLineHasNoArrowAndSmallCheck()
    {
        // The flag is set before the dialogs are built, and a second message is built after
        // switching it back, so both looks are compared within one test.
        QorServices::AppContext::setVelmoVersion(true);
        Copy d(QStringLiteral("a@b"), QStringLiteral("Einspruch"), QStringLiteral("x"), QString());
        QVERIFY(d.entry(0)->accessoryName().isEmpty());
        Success s(QStringLiteral("Einspruch erstellt"), Success::erstelltHeadline());
        QCOMPARE(s.resultBox()->iconName(), QStringLiteral("CHECK"));
        QCOMPARE(s.resultBox()->iconSize(), QSize(32, 32));
        QorServices::AppContext::setVelmoVersion(false);
        Success t(QStringLiteral("Einspruch erstellt"), Success::erstelltHeadline());
        QCOMPARE(t.resultBox()->iconName(), QStringLiteral("CHECKAN"));
        QCOMPARE(t.resultBox()->iconSize(), QSize(64, 64));
    }

    void copyDialogEndsByButton_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("result");
        QTest::newRow("Fertig") << "Fertig" << int(QDialog::Accepted);
        QTest::newRow("Abbrechen") << "Abbrechen" << int(QDialog::Rejected);
        // An empty caption stands for closing the dialog without a button, which must count the
        // same as Abbrechen.
        QTest::newRow("closed") << QString() << int(QDialog::Rejected);
    }
    void copyDialogEndsByButton()
    {
        QFETCH(QString, caption);
        QFETCH(int, result);
        testkit::InteractionScript script;
        // exec blocks until the dialog is closed, so the answer has to be registered before it.
        // The button is looked up by its exact caption, which checks the wording as well: a
        // caption that matches no button clicks nothing.
        script.answerDialog([caption](QDialog* d) {
            if (caption.isEmpty()) {
                d->reject();
                return;
            }
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == caption)
                    b->click();
        });
        Copy d(QStringLiteral("a@b"), QStringLiteral("Einspruch"), QStringLiteral("x"), QString());
        QCOMPARE(d.exec(), result);
    }

    void folderEntryShowsTheFolder()
    {
        // The recorder must exist before the call, as it collects what would be opened. The folder
        // holding the file is expected, not the PDF itself.
        testkit::ProcessRecorder rec;
        Copy d(QString(), QString(), QString(), QStringLiteral("/tmp/ablage/Einspruch.pdf"));
        d.showPDFFile();
        QCOMPARE(rec.opened(), QStringList{QStringLiteral("/tmp/ablage")});
    }

    void successMessageTextsAndRepeatedCopy()
    {
        Success s(QStringLiteral("Einspruch versendet"), Success::versendetHeadline());
        QCOMPARE(s.windowTitle(), QStringLiteral("Einspruch versendet"));
        QVERIFY2(s.resultBox()->text().contains(QStringLiteral("Ihr Einspruch wurde erfolgreich versendet")), qPrintable(s.resultBox()->text()));
        // The markers in the text template must have been replaced by the time the text is shown;
        // a leftover one would be visible to the user.
        QVERIFY2(!s.resultBox()->text().contains(QStringLiteral("$SEMIBOLD")), qPrintable(s.resultBox()->text()));
        QVERIFY(s.resultBox()->text().contains(QStringLiteral("den Einspruch mit dem Übertragungsprotokoll auf der Übersichtsseite „")));
        QVERIFY(s.nextBox()->text().contains(QStringLiteral("So geht es weiter")));
        QCOMPARE(s.pdfButton()->text(), QStringLiteral("Kopie für meine Unterlagen als PDF speichern"));
        QSignalSpy spy(&s, &Success::savePDFFile);
        testkit::InteractionScript script;
        script.answerDialog([](QDialog* d) {
            auto* m = qobject_cast<Success*>(d);
            // Saving does not end the dialog, so the button can be used more than once: two clicks
            // give two signals and the result is still not Accepted. Only OK closes it.
            m->pdfButton()->click();
            m->pdfButton()->click();
            // QVERIFY returns from the lambda alone when it fails, so the lambda has to return
            // void.
            QVERIFY(m->result() != QDialog::Accepted);
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("OK"))
                    b->click();
        });
        QCOMPARE(s.exec(), int(QDialog::Accepted));
        QCOMPARE(spy.count(), 2);
    }

    void noticeHasNoButtons()
    {
        QOR::BescheidpruefungEinspruchMessage m;
        QCOMPARE(m.windowTitle(), QStringLiteral("E-Mail erstellt"));
        QVERIFY(m.findChildren<QDialogButtonBox*>().isEmpty());
        bool found = false;
        // The label holding the sentence is not known by name, so all labels are searched. The one
        // that matches must also be free of unreplaced $ markers.
        for (QLabel* l : m.findChildren<QLabel*>())
            found = found || (l->text().contains(QStringLiteral("an Ihr E-Mail-Programm übergeben")) && !l->text().contains(QLatin1Char('$')));
        QVERIFY(found);
    }

    void mailToHandsOverSubjectBodyAndRecipient()
    {
        QList<rsMailToCall> calls;
        // With a recorder set, the call lands in the list and the recorder's return value 1
        // becomes the result of rs_mailTo.
        rs_setMailToRecorder([&calls](const rsMailToCall& c) {
            calls << c;
            return 1;
        });
        QCOMPARE(rs_mailTo(QStringLiteral("Einspruch"), QStringLiteral("Zeile 1\nÄ & ?"), QString(), QStringLiteral("fa@x.example")), 1);
        // The recorder is global and refers to the local list, so it is removed as soon as the
        // call is done.
        rs_setMailToRecorder(nullptr);
        QCOMPARE(calls.size(), 1);
        const QUrl url(rs_mailToUrl(calls.first()));
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("fa@x.example"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Einspruch"));
        // The body contains a line break, an umlaut, & and ?. An unencoded & would end the body
        // after "Ä ", so getting the whole text back shows that the URL was encoded properly.
        QCOMPARE(QUrl::fromPercentEncoding(q.queryItemValue(QStringLiteral("body"), QUrl::FullyEncoded).toLatin1()),
                 QStringLiteral("Zeile 1\nÄ & ?"));
    }
};

QTEST_MAIN(tst_BescheidpruefungEinspruchDialogs)
#include "tst_bescheidpruefungeinspruchdialogs.moc"
