// The batch takeover as a user starts it in the running program: from the start center's
// takeover page and from the command of an open case. File and folder choosers run their own
// event loop there, so whatever the start posted runs while they are open.
#include "mainapp/programrun.h"
#include "mainapp/venomain.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/project.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/rscommonapplication.h"
#include "testkit/testkit.h"
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QtTest>

namespace {
const char* const Vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";

int runProgram()
{ return programrun::run(); }

bool previousYearFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QOR::Project::setCurrentModi(0x1);   // an income-tax case of the year before
    const ProjektIndex slot = ProjektIndex::neu();
    slot.vezave()->setValueAt(Vorname, DatenTyp(QFileInfo(path).baseName()));
    DateiFabrik::setHeaderOverride({{QStringLiteral("programYear"), 2019}, {QStringLiteral("taxYear"), 2019}});
    const bool ok = DateiFabrik::save(path, slot, false) == 0;
    DateiFabrik::setHeaderOverride({});
    ProjektIndex::release(slot);
    return ok;
}

QString taxpayerOf(const QString& path)
{
    const ProjektIndex check = ProjektIndex::neu();
    const DB_ERROR rc = QOR::global::rs_ladenDB(path, check, VORJAHRESDATEN_NEIN, nullptr, 0);
    const QString name = rc == 0 ? check.vezave()->value(Vorname).getText() : QString();
    ProjektIndex::release(check);
    return name;
}

// Answers the choosers as a user would, each in a modal loop of its own as a real chooser has
// it: a chooser closed from outside before the user answered comes back empty.
struct ModalUser
{
    QStringList files;
    QString target;
    QList<QorServices::Question> asked;
    QStringList closedFromOutside;
    ModalUser()
    {
        QorServices::Interaction::setHandler([this](const QorServices::Question& q) {
            asked << q;
            QDialog chooser(QApplication::activeWindow());
            QTimer::singleShot(20, &chooser, &QDialog::accept);   // the user's answer
            chooser.exec();
            QorServices::Answer a;
            if (chooser.result() != QDialog::Accepted) {
                closedFromOutside << q.title;
                return a;
            }
            if (q.kind == QorServices::Question::OpenFile)
                a.text = files.join(QLatin1Char('\n'));
            else if (q.kind == QorServices::Question::Folder)
                a.text = target;
            else
                a.button = 0;
            return a;
        });
    }
    ~ModalUser() { QorServices::Interaction::clearHandler(); }
    QStringList titles() const
    {
        QStringList t;
        for (const QorServices::Question& q : asked)
            t << q.title;
        return t;
    }
};
} // namespace

class TstBatchCommand : public QObject
{
    Q_OBJECT

private slots:
    // From the start center's takeover page and from the command of a new case: the unnamed
    // case is closed, the choosers stay open for the user, both files chosen are taken over
    // into the target folder and the result page lists them.
    void startedFromTheProgram()
    {
        testkit::TempHome home;
        testkit::ProcessRecorder processes;
        const QString source = home.path() + "/vorjahr";
        QVERIFY(previousYearFile(source + "/anna.tl19"));
        QVERIFY(previousYearFile(source + "/bernd.tl19"));
        const QStringList routes{QStringLiteral("Startcenter"), QStringLiteral("Befehl")};
        QMap<QString, QStringList> asked, closed;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            auto* w = qobject_cast<rsDroMainWindow*>(app.commonMainWidget());
            if (!w)
                return;
            for (const QString& route : routes) {
                ModalUser user;
                user.files = QStringList{source + "/anna.tl19", source + "/bernd.tl19"};
                user.target = home.path() + QLatin1Char('/') + route;
                QDir().mkpath(user.target);
                if (route == routes.first()) {
                    w->backstageAction(QStringLiteral("Backstage.Modi(1).Stapel"));
                } else {
                    w->slotHandleModiSelection(1, 3060);
                    for (int i = 0; i < 5; ++i)
                        QCoreApplication::processEvents();
                    rsCommands::getInstance()->applyMode(1);
                    rsCommands::getInstance()->action(1339)->trigger();
                }
                for (int i = 0; i < 10; ++i)
                    QCoreApplication::processEvents();
                asked[route] = user.titles();
                closed[route] = user.closedFromOutside;
            }
            QTimer::singleShot(0, w, &QWidget::close);
        });
        runProgram();
        rsCommonApplication::setRunHook(nullptr);
        for (const QString& route : routes) {
            QVERIFY2(closed[route].isEmpty(), qPrintable(route + ": " + closed[route].join(" | ")));
            QCOMPARE(asked[route], (QStringList{QStringLiteral("Bitte wählen Sie eine oder mehrere Dateien für die Stapelübernahme aus"),
                                                QStringLiteral("Bitte wählen Sie das Zielverzeichnis ihrer Datenübernahme aus."),
                                                QStringLiteral("Ergebnis der Stapeldatenübernahme")}));
            QCOMPARE(taxpayerOf(home.path() + "/" + route + "/anna.tl20"), QStringLiteral("anna"));
            QCOMPARE(taxpayerOf(home.path() + "/" + route + "/bernd.tl20"), QStringLiteral("bernd"));
        }
    }
};

QTEST_APPLESS_MAIN(TstBatchCommand)
#include "tst_batchcommand.moc"
