#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsevents.h"
#include "testkit/commandspy.h"
#include "testkit/testkit.h"
#include <QCryptographicHash>
#include <QtTest>
#include <functional>

namespace {
const char* const Option = "DatenuebernahmeDateiAusProgrammAuswahl";
const char* const Firma = "Kont_[M]\\Stamm001_\\st1_Firma";
const char* const Land = "Kont_[M]\\Ad0031_\\ad31_Bundesland";
const char* const VaFeld = "Va_[M]\\Va0031_\\va31_Zeitraum";
const char* const ZmzName = "Zmz_[M]\\Zmz0001_\\zmz1_Name";
const char* const ZmmName = "Zmm_[M]\\Zmm0001_(16)\\zmm1_Name";
constexpr unsigned long Va = 0x20000, Zuzahlung = 0x80000, Minijob = 0x100000;

Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}
int kontEntries()
{
    int n = 0;
    for (const ProtokollNode& e : ProjektIndex::activeIndex().GetProtokoll()->entries())
        n += e.action == 100 && e.data == 12000 && e.data2 == QLatin1String("KONT[M]") ? 1 : 0;
    return n;
}
// Slots other than the default one still in use.
int usedSlots()
{
    int n = 0;
    for (int i = 1; i < 40; ++i)
        n += ProjektIndex::constructViaInteger(i).isValid() ? 1 : 0;
    return n;
}
} // namespace

class TstModuleTakeover : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

    QString file(const QString& name) const { return m_home->path() + "/" + name; }

    // A case of that mode and program year, filled by fill, saved; the active case is empty
    // again afterwards and the current mode is mode.
    QString caseFile(const QString& name, unsigned long fileMode, int year, const std::function<void(Vezave*)>& fill,
                     unsigned long mode)
    {
        rs_neuesProjekt(ProjektIndex::activeIndex());
        fill(active());
        QOR::Project::setCurrentModi(fileMode);
        DateiFabrik::setHeaderOverride({{QStringLiteral("programYear"), year}, {QStringLiteral("taxYear"), year}});
        const int rc = DateiFabrik::save(file(name), ProjektIndex::activeIndex(), false);
        DateiFabrik::setHeaderOverride({});
        QOR::Project::setCurrentModi(mode);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        return rc == 0 ? file(name) : QString();
    }
    // The open case: saved content of its own (no unsaved changes).
    void openCase(const std::function<void(Vezave*)>& fill)
    {
        fill(active());
        active()->ClearSichernNoetig();
        m_win->setFName(file("offen.tl20"));
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1 | 0x200 | Va | Zuzahlung | Minijob);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        QOR::global::GetGlobal()->SetBundesland(0);
    }
    void cleanup()
    {
        rs_setCommonMainWindow(nullptr);
        LockFile::cleanUpLockFile();
        m_win.reset();
        m_home.reset();
    }

    // An EÜR case as source: master record and tax office are copied, the old pre-declaration
    // data go, nothing else comes over; the source stays as it was.
    void eurSourceGivesMasterDataAndTaxOffice()
    {
        const QString source = caseFile("eur.tl20", 0x200, 2020, [](Vezave* v) {
            v->setValueAt(Firma, DatenTyp("Meier Bau GmbH"));
            v->setValueAt(Land, DatenTyp(9));
            v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Max"));
        }, Va);
        QVERIFY(!source.isEmpty());
        const QByteArray before = digest(source);
        openCase([](Vezave* v) {
            v->setValueAt(VaFeld, DatenTyp("alt"));
            v->setValueAt(Firma, DatenTyp("Alt"));
        });
        opt()->updateOptionData(Option, "Private", source);
        testkit::InteractionScript s;
        s.answerButton(1);
        rsCommandEvt evt(1311);
        QCOMPARE(m_win->fOpen_Import_DUE_VA(&evt), 1);

        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), 1);   // the option skips the dialog; nothing unsaved to ask about
        QCOMPARE(s.asked().at(0).kind, QorServices::Question::Choice);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Jetzt speichern?"));
        QCOMPARE(active()->value(Firma).getText(), QStringLiteral("Meier Bau GmbH"));
        QCOMPARE(active()->value(Land).toInt(), 9);
        QVERIFY(active()->value(VaFeld).isEmpty());
        QVERIFY(!active()->GetDB("Aa_[M]", true, false, true));
        QCOMPARE(kontEntries(), 2);
        QCOMPARE(QOR::global::GetGlobal()->getBundesland(), 9);
        QVERIFY(active()->SichernNoetig());
        QVERIFY(m_win->getFName().isEmpty());
        QCOMPARE(QOR::Project::getCurrentModi(), Va);
        QCOMPARE(opt()->getOptionString(Option, "Private"), QString());
        QCOMPARE(usedSlots(), 0);
        QCOMPARE(digest(source), before);
    }

    // A pre-declaration of this version replaces the content; "save now" posts the save command.
    void sameKindReplacesTheContent()
    {
        const QString source = caseFile("va.tl20", Va, 2020, [](Vezave* v) { v->setValueAt(VaFeld, DatenTyp("neu")); }, Va);
        openCase([](Vezave* v) { v->setValueAt(Firma, DatenTyp("Alt")); });
        opt()->updateOptionData(Option, "Private", source);
        testkit::CommandSpy spy(m_win.get());
        if (rsCommonApplication::instance() && rsCommonApplication::instance()->commonMainWidget())
            rsCommonApplication::instance()->commonMainWidget()->installEventFilter(&spy);
        testkit::InteractionScript s;
        s.answerButton(0).answerClose();   // save now; the posted save's dialog is cancelled
        rsCommandEvt evt(1310, QStringLiteral("/nicht/gelesen.tl20"));
        QCOMPARE(m_win->fOpen_Import_DUE_VA(&evt), 1);
        QCoreApplication::processEvents();
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(active()->value(VaFeld).getText(), QStringLiteral("neu"));
        QVERIFY(active()->value(Firma).isEmpty());
        QCOMPARE(kontEntries(), 1);
        QVERIFY(m_win->getFName().isEmpty());
        QVERIFY(ProjektIndex::activeIndex().fileName().isEmpty());
        QVERIFY(spy.ids().contains(3063));
    }

    // Sources that hold nothing to take: the user is told, the open case keeps everything.
    void nothingToTakeChangesNothing_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<unsigned long>("fileMode");
        QTest::addColumn<int>("year");
        QTest::newRow("older pre-declaration") << Va << Va << 2019;
        QTest::newRow("income-tax case into the pre-declaration") << Va << 0x1ul << 2020;
        QTest::newRow("older mini-job file") << Minijob << Minijob << 2019;
    }
    void nothingToTakeChangesNothing()
    {
        QFETCH(unsigned long, mode);
        QFETCH(unsigned long, fileMode);
        QFETCH(int, year);
        const QString source = caseFile("quelle.tl", fileMode, year, [](Vezave* v) {
            v->setValueAt(VaFeld, DatenTyp("quelle"));
        }, mode);
        openCase([](Vezave* v) { v->setValueAt(Firma, DatenTyp("Alt")); });
        opt()->updateOptionData(Option, "Private", source);
        testkit::InteractionScript s;
        s.answerButton(0);
        rsCommandEvt evt(1311);
        QCOMPARE(mode == Va ? m_win->fOpen_Import_DUE_VA(&evt) : m_win->fOpen_Import_DUE_ZM(&evt), 1);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).kind, QorServices::Question::MessageBox);
        QVERIFY(s.asked().at(0).text.contains("keine Daten übernommen"));
        QCOMPARE(active()->value(Firma).getText(), QStringLiteral("Alt"));
        QVERIFY(!active()->SichernNoetig());
        QCOMPARE(m_win->getFName(), file("offen.tl20"));
        QCOMPARE(kontEntries(), 0);
        QCOMPARE(usedSlots(), 0);
        QCOMPARE(opt()->getOptionString(Option, "Private"), QString());
    }

    // A source that does not load: its message, no save offer, the open case untouched.
    void failedLoadChangesNothing_data()
    {
        QTest::addColumn<bool>("sameKindHeader");
        QTest::newRow("damaged file") << false;
        QTest::newRow("missing file") << true;
    }
    void failedLoadChangesNothing()
    {
        QFETCH(bool, sameKindHeader);
        QString source = file("kaputt.tl20");
        if (sameKindHeader) {
            source = file("fehlt.tl20");
        } else {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keine Falldatei");
        }
        openCase([](Vezave* v) { v->setValueAt(VaFeld, DatenTyp("alt")); });
        opt()->updateOptionData(Option, "Private", source);
        testkit::InteractionScript s;
        s.answerButton(0);
        rsCommandEvt evt(1311);
        QCOMPARE(m_win->fOpen_Import_DUE_VA(&evt), 1);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).kind, QorServices::Question::MessageBox);
        QCOMPARE(active()->value(VaFeld).getText(), QStringLiteral("alt"));
        QVERIFY(!active()->SichernNoetig());
        QCOMPARE(m_win->getFName(), file("offen.tl20"));
        QCOMPARE(usedSlots(), 0);
        QCOMPARE(opt()->getOptionString(Option, "Private"), QString());
    }

    // Unsaved changes are asked about on the option route too; cancelling loads nothing.
    void closeQuestionOnEveryRoute()
    {
        const QString source = caseFile("va.tl20", Va, 2020, [](Vezave* v) { v->setValueAt(VaFeld, DatenTyp("neu")); }, Va);
        active()->setValueAt(VaFeld, DatenTyp("ungespeichert"));
        opt()->updateOptionData(Option, "Private", source);
        testkit::InteractionScript s;
        s.answerButton(QStringLiteral("Abbrechen"));
        rsCommandEvt evt(1311);
        QCOMPARE(m_win->fOpen_Import_DUE_VA(&evt), 1);
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(active()->value(VaFeld).getText(), QStringLiteral("ungespeichert"));
    }

    // A cancelled open dialog after command 1338 goes on with 1314.
    void cancelledDialogPostsFollowUp()
    {
        testkit::CommandSpy spy(m_win.get());
        testkit::InteractionScript s;
        s.answerClose();
        rsCommandEvt evt(1338);
        QCOMPARE(m_win->fOpen_Import_DUE_ZM(&evt), 1);
        QCoreApplication::processEvents();
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(spy.ids().contains(1314));
    }

    // The add-on modules: a co-payment file counts as the same kind in both modes, whatever
    // its version; an income-tax case gives the persons.
    void addOnModules_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<unsigned long>("fileMode");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("older co-payment file, mini-job mode") << Minijob << Zuzahlung << 2019 << ZmzName << "Quelle";
        QTest::newRow("income-tax case, co-payment mode") << Zuzahlung << 0x1ul << 2020 << ZmzName << "Meier";
        QTest::newRow("income-tax case, mini-job mode") << Minijob << 0x1ul << 2019 << ZmmName << "Meier";
    }
    void addOnModules()
    {
        QFETCH(unsigned long, mode);
        QFETCH(unsigned long, fileMode);
        QFETCH(int, year);
        QFETCH(QString, field);
        const QString source = caseFile("quelle.tl", fileMode, year, [](Vezave* v) {
            v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Meier"));
            v->setValueAt(ZmzName, DatenTyp("Quelle"));
        }, mode);
        openCase([](Vezave* v) {
            v->setValueAt(ZmmName, DatenTyp("Alt"));
            v->setValueAt("Zmz_[F]\\Zmz0001_\\zmz1_Name", DatenTyp("Alt"));
        });
        opt()->updateOptionData(Option, "Private", source);
        testkit::InteractionScript s;
        s.answerButton(1);
        rsCommandEvt evt(1311);
        QCOMPARE(m_win->fOpen_Import_DUE_ZM(&evt), 1);
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title + s.asked().at(0).text, QStringLiteral("Jetzt speichern?") + s.asked().at(0).text);
        QTEST(active()->value(field).getText(), "expected");
        if (fileMode == 0x1) {
            DatenBase* e = active()->GetDB(field, true, false, true);
            QVERIFY(e && e->hasDueData(false, false, false));
            // The areas of the module are replaced; the income-tax data stay behind.
            QVERIFY(!active()->GetDB("Aa_[M]", true, false, true));
            if (mode == Zuzahlung)
                QVERIFY(!active()->GetDB("Zmz_[F]\\Zmz0001_", true, false, true));
            else
                QCOMPARE(active()->value("Zmz_[F]\\Zmz0001_\\zmz1_Name").getText(), QStringLiteral("Alt"));
        }
        QVERIFY(active()->SichernNoetig());
        QVERIFY(m_win->getFName().isEmpty());
        QCOMPARE(usedSlots(), 0);
    }
};

QTEST_MAIN(TstModuleTakeover)
#include "tst_moduletakeover.moc"
