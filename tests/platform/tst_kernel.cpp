/*
 * Checks the small platform pieces that the rest of the program builds on: command events and
 * their delivery to a window, options, edition wildcards, switches, path rules and scripted
 * message boxes. Table-driven tests split into a data function that adds rows and a test function
 * that fetches one row by column name. Code that touches options, folders or recorded asserts runs
 * under a local TempHome, declared before the code it covers. Process-wide state, such as the
 * program id and the options instance, outlives a single row, so tests put it back or reload it
 * themselves.
 */
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/startupsupportoptions.h"
#include "kcore20/options/tellumarparameter.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsevents.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/folders.h"
#include "testkit/testkit.h"
#include "qorservices512/message.h"
#include <QtTest>
#include <cstring>

namespace {
// Records every command that reaches it; answers the id.
class RecordingWindow : public rsVezaveMainWindow
{
public:
    QList<int> ids;
    QStringList strings;
    // Returning the id lets a caller prove that the window's answer travels back through an
    // immediate send. Both lists grow by one entry per command, so equal indexes belong to the
    // same event.
    long command(rsCommandEvt* evt) override
    {
        ids << evt->getCommandId();
        // The check comes first because asking a numeric event for its string records an assert,
        // as numericCommandHasNoString shows. A numeric value is stored as its decimal text, so 5L
        // becomes "5".
        strings << (evt->hasStringValue() ? evt->getStringValue() : QString::number(evt->getLParam()));
        return evt->getCommandId();
    }
};
} // namespace

class TstKernel : public QObject
{
    Q_OBJECT

private slots:
    void commandEventFields_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("expectedId");
        QTest::newRow("plain") << 1316 << 1316;
        QTest::newRow("max 16 bit") << 0xFFFF << 0xFFFF;
        // Only the low 16 bits of an id survive: 0x12345 loses its leading 1 and becomes 0x2345.
        // The row above holds the largest id that passes unchanged.
        QTest::newRow("cut to 16 bit") << 0x12345 << 0x2345;
    }
    void commandEventFields()
    {
        // QFETCH looks a column up by name and type, so both must match the addColumn calls in the
        // data function.
        QFETCH(int, id);
        QFETCH(int, expectedId);
        rsCommandEvt numeric(id, 42L);
        QCOMPARE(int(numeric.type()), 1001);
        QCOMPARE(numeric.message(), 273u);
        QCOMPARE(int(numeric.getCommandId()), expectedId);
        QCOMPARE(numeric.getLParam(), 42L);
        QCOMPARE(numeric.m_LParamType, int(rsCommandEvt::HAS_NUMERIC_VALUE));

        rsCommandEvt text(id, QStringLiteral("NOTAVAILABLE"));
        QCOMPARE(int(text.getCommandId()), expectedId);
        // The string kind is pinned as a plain number, so renumbering the enumerators makes this
        // line fail even if the rest of the code still agrees with itself.
        QCOMPARE(text.m_LParamType, 6);
        QCOMPARE(text.getStringValue(), QStringLiteral("NOTAVAILABLE"));
    }

    void numericCommandHasNoString()
    {
        testkit::TempHome home;
        rsCommandEvt numeric(5, 7L);
        QCOMPARE(numeric.getStringValue(), QString());
        // Comparing the whole list proves that the call reported exactly one assert. The getter
        // still returns, with an empty string, so callers go on running after the report.
        QCOMPARE(testkit::asserts(), QStringList{"Kein Stringwert gesetzt."});
    }

    void otherEventTypes()
    {
        // 0x5 has bits 0x4 and 0x1 set, so the test for 0x4 succeeds and the one for 0x2 fails.
        rsUpdateGuiEvent upd(0x5);
        QCOMPARE(int(upd.type()), 1101);
        QVERIFY(upd.isSet(0x4));
        QVERIFY(!upd.isSet(0x2));
        rsCheckGuiAfterCloseEvent chk(1, 2, 3);
        QCOMPARE(int(chk.type()), 1102);
        QCOMPARE(int(chk.flagByte()), 3);
    }

    void postIsQueuedSendIsImmediate()
    {
        // The test main creates no application object, and a window needs one. QApplication keeps
        // references to argc and argv, so they are declared before it and outlive it; the window
        // is declared after it and is destroyed first.
        int argc = 1;
        char name[] = "tst";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        RecordingWindow w;
        QCOMPARE(QOR::global::SendQtWmCommand(77, 5L, &w), 77L);
        QCOMPARE(w.ids, QList<int>{77});
        QOR::global::PostQtWmCommand(78, QStringLiteral("x"), &w);
        // Still one entry: the posted command waits in the event queue. It reaches the window only
        // when processEvents runs, while the send above was recorded before it returned.
        QCOMPARE(w.ids.size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(w.ids, (QList<int>{77, 78}));
        QCOMPARE(w.strings.last(), QStringLiteral("x"));
        // Without a main window there is nobody to send to.
        QCOMPARE(QOR::global::SendQtWmCommand(79), 0L);
    }

    void storedOptionsSurviveRunOnlyDoNot()
    {
        testkit::TempHome home;
        rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
        o->updateOptionData("UseStartcenter", "Private", 1);
        o->updateOptionData("validateDataKXAactive", "Printer", 1);
        // The run-only value covers the stored 1 without changing it: the read below gives 0, and
        // after the reload the stored 1 shows again.
        o->updateOptionDataNotPersistent("validateDataKXAactive", "Printer", 0);
        o->updateOptionDataNotPersistent("KeinFallAngelegt", "Private", 1);
        QCOMPARE(o->getOptionInt("validateDataKXAactive", "Printer"), 0);
        QCOMPARE(o->getOptionInt("KeinFallAngelegt", "Private"), 1);

        rsOptionsGlobal::reload();
        // The instance is fetched again because the pointer taken before the reload is not to be
        // relied on afterwards.
        o = rsOptionsGlobal::getInstance();
        QCOMPARE(o->getOptionInt("UseStartcenter", "Private"), 1);
        QCOMPARE(o->getOptionInt("validateDataKXAactive", "Printer"), 1);
        // An option that was set for the run only leaves nothing behind, so the read gives an
        // invalid QVariant and not a 0.
        QCOMPARE(o->getOptionData("KeinFallAngelegt", "Private"), QVariant());
        // A stored write replaces a run-only value.
        o->updateOptionDataNotPersistent("UseStartcenter", "Private", 0);
        o->updateOptionData("UseStartcenter", "Private", 2);
        QCOMPARE(o->getOptionInt("UseStartcenter", "Private"), 2);
    }

    void editionWildcards_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("VQ_ prefix") << "VQ_KEP_2020" << "VQ_*" << true;
        QTest::newRow("VQ KEP inner") << "VQ_X_KEP_Y" << "VQ_*KEP*" << true;
        QTest::newRow("KQ not VQ") << "KQ_KASSE1" << "VQ_*" << false;
        QTest::newRow("KQ kasse") << "KQ_KASSE1" << "KQ_KASSE*" << true;
        QTest::newRow("suffix") << "KQ_STD_UXB" << "*_UXB" << true;
        // A pattern has to cover the whole id: the trailing 2 is left over after "_UXB", so there
        // is no match. Only a star at the end, as in "VQ_*", allows further characters.
        QTest::newRow("suffix must end") << "KQ_STD_UXB2" << "*_UXB" << false;
        QTest::newRow("case matters") << "vq_x" << "VQ_*" << false;
    }
    void editionWildcards()
    {
        QFETCH(QString, programId);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        // The program id is global to the process, so the former one is kept and set again for the
        // rows and tests that follow.
        const QString old = QOR::global::GetGlobal()->getProgramId();
        QOR::global::GetGlobal()->setProgramId(programId);
        QCOMPARE(rsOptionsGlobal::isProg(pattern), match);
        QOR::global::GetGlobal()->setProgramId(old);
    }

    void parameterParsing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        QTest::newRow("slash") << QStringList{"p", "/TEST"} << "TEST" << true << "";
        // The name ends at the separator, and the slashes inside the value are neither cut nor
        // read as new switches.
        QTest::newRow("value equals") << QStringList{"p", "-INI=/x/y.ini"} << "INI" << true << "/x/y.ini";
        // Two dashes and a colon work like one dash and an equals sign. The name is found in upper
        // case although it was typed in lower case.
        QTest::newRow("value colon, lower case") << QStringList{"p", "--export:abc"} << "EXPORT" << true << "abc";
        QTest::newRow("program name is no switch") << QStringList{"/TEST"} << "TEST" << false << "";
        QTest::newRow("plain file") << QStringList{"p", "case.tel"} << "TEST" << false << "";
        // A separator without a name and a lone dash must be passed over without harm and without
        // producing a switch.
        QTest::newRow("malformed") << QStringList{"p", "/=x", "-"} << "TEST" << false << "";
    }
    void parameterParsing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, name);
        QFETCH(bool, present);
        QFETCH(QString, value);
        TellumarParameter p(args);
        QCOMPARE(p.has(name), present);
        QCOMPARE(p.value(name), value);
    }

    void expandedArgumentsAppendExtras()
    {
        char a0[] = "prog";
        char a1[] = "/TEST";
        char* argv[] = {a0, a1, nullptr};
        // Starts at an impossible value, so the comparison with 4 (two original arguments plus two
        // extras) shows that the call really wrote it.
        int count = -1;
        char** out = QOR::global::expandCommandLineArguments(2, argv, {"-platform", "windows:dpiawareness=0"}, count);
        QCOMPARE(count, 4);
        QCOMPARE(QByteArray(out[1]), QByteArray("/TEST"));
        QCOMPARE(QByteArray(out[2]), QByteArray("-platform"));
        QCOMPARE(QByteArray(out[3]), QByteArray("windows:dpiawareness=0"));
        // Like argv itself, the new array ends with a null pointer one place after the last
        // counted argument.
        QVERIFY(out[4] == nullptr);
        QVERIFY(out[0] != argv[0]);   // copies, owned by the caller
        QOR::global::freeExpandedArguments(out, count, out);
    }

    void confinedPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "rules.bin" << true;
        QTest::newRow("sub folder") << "a/b.txt" << true;
        QTest::newRow("parent") << "../x" << false;
        // Looking only at the start of the name would miss this one: "a/.." cancels out and the
        // second ".." leaves the base folder.
        QTest::newRow("sneaky parent") << "a/../../x" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
        // The base folder itself is no valid result; a name must lead to something below it.
        QTest::newRow("dot") << "." << false;
    }
    void confinedPaths()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const QString r = QorPlatformApi::Folders::confined("/tmp/base", name);
        // Refusal is signalled by an empty string, so callers have to test for that before using
        // the path. An accepted path is checked with the trailing slash, which keeps a sibling
        // such as "/tmp/base2" from passing.
        QCOMPARE(!r.isEmpty(), accepted);
        if (accepted)
            QVERIFY(r.startsWith("/tmp/base/"));
    }

    // Where a save chooser proposes a file: never the folder the program was started from nor
    // the program's own data below its root; the user's documents instead.
    void saveProposals_data()
    {
        // Placeholders are needed because the rows are built before the test function creates its
        // TempHome, so the real folders are not known yet.
        QTest::addColumn<QString>("proposal");   // {root}, {docs}: the folders of the test's home
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << "" << "{docs}";
        QTest::newRow("a bare name") << "Erika Mustermann.tl20" << "{docs}/Erika Mustermann.tl20";
        // A relative proposal keeps its sub folder below the documents, whereas a path inside the
        // program's own folders is reduced to its bare file name.
        QTest::newRow("relative with folder") << "Ausdruck/Erklärung.pdf" << "{docs}/Ausdruck/Erklärung.pdf";
        QTest::newRow("the program's data") << "{root}/home/ELSTER-Vorschau/Bescheid.pdf" << "{docs}/Bescheid.pdf";
        QTest::newRow("the hidden case folder") << "{root}/Faelle/fall.tl20" << "{docs}/fall.tl20";
        QTest::newRow("already in the documents") << "{docs}/Steuer/fall.tl20" << "{docs}/Steuer/fall.tl20";
        QTest::newRow("on the desktop") << "{desktop}/fall.tl20" << "{desktop}/fall.tl20";
        QTest::newRow("anywhere else") << "{tmp}/fall.tl20" << "{tmp}/fall.tl20";
        // A chooser shown a missing folder falls back to the current one, which is the program's.
        QTest::newRow("a folder that is gone") << "/media/stick/fall.tl20" << "{docs}/fall.tl20";
        QTest::newRow("the installed sample cases") << "{resources}/Vorjahr/Musterfall.tl19" << "{docs}/Musterfall.tl19";
        QTest::newRow("beside the program") << "{program}/Einspruch.pdf" << "{docs}/Einspruch.pdf";
    }
    void saveProposals()
    {
        QFETCH(QString, proposal);
        QFETCH(QString, expected);
        testkit::TempHome home;
        using QorPlatformApi::Folders;
        // Takes the string by value because replace changes it in place. Proposal and expectation
        // pass through the same function, so both refer to the same folders.
        const auto fill = [&](QString s) {
            return s.replace("{root}", Folders::root())
                .replace("{docs}", Folders::documents())
                .replace("{desktop}", Folders::desktop())
                .replace("{tmp}", QDir::tempPath())
                .replace("{resources}", QOR_ApplicationDirectories::getResourceDir())
                .replace("{program}", Folders::executableDir());
        };
        QCOMPARE(Folders::saveProposal(fill(proposal)), fill(expected));
    }

    void interactionScriptAnswersAndRecords()
    {
        testkit::InteractionScript script;
        // Answers are used up in the order given, either by button text or by index. Indexes count
        // from 0, so 2 picks "Abbrechen" from the three buttons checked below, which saveQuestion
        // returns as Cancel.
        script.answerButton("Nein").answerButton(2);
        QCOMPARE(QorServices::Message::yesNoQuestion(nullptr, "Frage", "Speichern?"), false);
        QCOMPARE(QorServices::Message::saveQuestion(nullptr, "Frage", "Fall speichern?"), QorServices::Message::Cancel);
        // Nothing scripted left: the box counts as closed.
        QCOMPARE(QorServices::Message::yesNoQuestion(nullptr, "Frage", "Noch einmal?"), false);
        // Only the third question found no answer. It is counted here and still appears among the
        // three recorded ones.
        QCOMPARE(script.unexpected(), 1);
        QCOMPARE(script.asked().size(), 3);
        QCOMPARE(script.asked()[1].buttons, (QStringList{"Speichern", "Nicht speichern", "Abbrechen"}));
        QCOMPARE(script.asked()[0].title, QStringLiteral("Frage"));
    }
};

// Starts the tests without an application object, which leaves postIsQueuedSendIsImmediate free to
// create its own; Qt allows only one at a time.
QTEST_APPLESS_MAIN(TstKernel)
#include "tst_kernel.moc"
