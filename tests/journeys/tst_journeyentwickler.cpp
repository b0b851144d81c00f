// The developer mode (-TEST without a run that ends the program): the window stays open for a
// person, so the developer commands ask before they delete and their choice dialogs wait for an
// answer, as for a user.
#include "journey.h"
#include "kcore20/elster/abgabecontainer.h"
#include "qorplatformapi512/rslog.h"
#include <QLabel>
#include <QMessageBox>

namespace {
struct Shown
{
    QString title, text;
};

// Clicks the command and, once its dialog has stood for a while (one that closed by itself is
// gone by then), reads and closes it.
bool clickAndClose(QMainWindow* w, int command, Shown& shown)
{
    QTimer::singleShot(300, w, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        shown.title = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            shown.text = box->text();
        else
            for (QLabel* l : modal->findChildren<QLabel*>())
                shown.text += l->text() + QLatin1Char('\n');
        // A question without an escape button ignores close(): rejected like Escape.
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    return journey::command(w, command);
}
} // namespace

class TestJourneyEntwickler : public QObject
{
    Q_OBJECT

private slots:
    void questionsAreAsked()
    {
        testkit::TempHome home;
        QorPlatformApi::LogSink::clear();
        bool clicked = false;
        Shown deleteFilings, deadlines;
        int filingsAfter = -1;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            QWidget* w = app.commonMainWidget();
            // Once the test mode's own steps have run, as a developer clicks afterwards.
            auto* poll = new QTimer(w);
            QObject::connect(poll, &QTimer::timeout, w, [&, w, poll] {
                if (QorPlatformApi::LogSink::logTexts().filter(QStringLiteral("Testlauf beendet")).isEmpty())
                    return;
                poll->stop();
                auto* main = qobject_cast<QMainWindow*>(w);
                if (journey::command(main, 3060)) {
                    AbgabeContainer().addAbgabe(qorAbgabeDaten(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerBeide,
                                                               zDateTime::currentDateTime()));
                    clicked = clickAndClose(main, 48136, deleteFilings) && clickAndClose(main, 48204, deadlines);
                    filingsAfter = AbgabeContainer().getAbgabeList().size();
                }
                // The closing window asks whether to save the changed case: not saved.
                auto* answer = new QTimer(w);
                QObject::connect(answer, &QTimer::timeout, [] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                        for (QAbstractButton* b : box->buttons())
                            if (b->text() == QStringLiteral("Nicht speichern"))
                                b->click();
                });
                answer->start(50);
                w->close();
            });
            poll->start(20);
        });
        programrun::run({QStringLiteral("-TEST")});
        rsCommonApplication::setRunHook(nullptr);
        QVERIFY(clicked);
        QCOMPARE(deleteFilings.title, QStringLiteral("Frage"));
        QVERIFY2(deleteFilings.text.contains(QStringLiteral("Sollen alle Abgabelisten gelöscht werden?")), qPrintable(deleteFilings.text));
        // Not answered "yes": nothing was deleted.
        QCOMPARE(filingsAfter, 1);
        QCOMPARE(deadlines.title, QStringLiteral("Abgabefristen testen"));
        QVERIFY2(deadlines.text.contains(QStringLiteral("Einstellungen für das Testen der Abgabfristen")), qPrintable(deadlines.text));
        QVERIFY(QorPlatformApi::LogSink::logTexts().filter(QStringLiteral("ohne Rückfrage geschlossen")).isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestJourneyEntwickler)
#include "tst_journeyentwickler.moc"
