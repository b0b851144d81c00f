#include "services/finance/bookingfixtures.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/financeEinrichtung/kontoeinrichtungdialog.h"
#include "services/finance/financeEinrichtung/kontoeinrichtungdialog_.h"
#include "services/finance/financeEinrichtung/kontoeinrichtungpages.h"
#include "kgui20/dataview/rsedit.h"
#include "kgui20/widgets/rstableview.h"
#include <QLineEdit>
#include <QPushButton>
#include "kcore20/parser/replacedefbase.h"
#include "qorplatformapi512/folders.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace bookingfixtures;

namespace {
// Creates the folders on the way, so "banks/12030000.json" needs no preparation. A value that is
// neither array nor object is written as an empty object, because toObject() yields one.
void writeCloudFile(const QString& relative, const QJsonValue& v)
{
    const QString path = QorPlatformApi::Folders::cloudRoot() + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns from this helper only: a failed open marks the test as failed, but the
    // caller carries on with its next file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(v.isArray() ? QJsonDocument(v.toArray()).toJson() : QJsonDocument(v.toObject()).toJson());
}

// The BIC is derived from the code, so 12030000 gets BIC12030000.
QJsonObject bank(const QString& code, const QString& name) { return {{"BankCode", code}, {"BankName", name}, {"Bic", "BIC" + code}}; }

// A bank whose procedure asks for the PIN, then for a button, then offers two accounts and a depot.
void writeBank()
{
    // The first bank is listed twice on purpose: the tests expect two hits where three entries
    // match, which shows that equal code and name are merged.
    writeCloudFile("banks.json", QJsonObject{{"Items", QJsonArray{bank("12030000", "Musterbank"), bank("12030000", "Musterbank"),
                                                                  bank("12030001", "Musterbank Filiale")}}});
    const QJsonObject pinField{{"Id", "PIN"}, {"Label", "PIN"}, {"IsSecurityField", true}, {"SecurityKey", "pin"}};
    const QJsonObject userField{{"Id", "USER"}, {"Label", "Anmeldename"}};
    // The order of the fields decides their variables: USER comes first and becomes Param00, PIN
    // becomes Param01. "Accept" holds the values that lead on to the next step, so the PIN 0000
    // brings the first step again. The second account has a number instead of an IBAN, and the
    // entry of type Depot must not turn up in the choice.
    writeCloudFile("banks/12030000.json",
                   QJsonObject{{"Steps", QJsonArray{QJsonObject{{"Fields", QJsonArray{userField, pinField}},
                                                                {"PageDescription", "Zugangsdaten"},
                                                                {"Accept", QJsonObject{{"PIN", "Geheim4711"}, {"USER", "anna"}}}},
                                                    QJsonObject{{"Buttons", QJsonArray{QJsonObject{{"Id", "pushtan"}, {"Label", "pushTAN"}}}},
                                                                {"PageDescription", "TAN-Verfahren"},
                                                                {"Accept", QJsonObject{{"ButtonId", "pushtan"}}}}}},
                               {"Accounts", QJsonArray{QJsonObject{{"Id", "acc-1"}, {"AccountName", "Girokonto"}, {"Iban", "DE01"}, {"BankName", "Musterbank"}},
                                                       QJsonObject{{"Id", "acc-2"}, {"AccountName", "Sparkonto"}, {"Number", "987"}, {"BankName", "Musterbank"}},
                                                       QJsonObject{{"Id", "dep-1"}, {"AccountName", "Depot"}, {"Type", "Depot"}}}}});
}

// Every file of the home but the bank's own procedure (which knows the PIN it accepts).
bool anyFileContains(const QString& root, const QByteArray& needle)
{
    // The slash at the end matters: it leaves out the procedures inside the folder but still has
    // banks.json searched.
    const QString bankSide = QorPlatformApi::Folders::cloudRoot() + "/banks/";
    // Hidden files and all subfolders belong to the search, as a PIN could end up in a settings or
    // log file there too.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(bankSide))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle))
            return true;
    }
    return false;
}

// Gives null when another kind of page is showing, so one call serves both as the check for the
// page and as access to it.
template <typename Page>
Page* current(qorOverlayWizzardBase* w)
{
    return dynamic_cast<Page*>(w->getCurrentPage());
}

// Keeps the order of the step's fields; a step with nothing but buttons gives an empty list.
QStringList fieldIds(const KontoEinrichtungDialog_* d)
{
    QStringList out;
    for (const SetupField& f : d->fields)
        out << f.Id;
    return out;
}

// From the login through the bank code and a refused and an accepted PIN to the button step.
void toButtonStep(qorOverlayWizzardBase* w, testkit::InteractionScript& script)
{
    // The cast is unchecked and relies on the drivers being run by startKontoEinrichtung alone,
    // whose wizard is a KontoEinrichtungDialog.
    auto* d = static_cast<KontoEinrichtungDialog*>(w)->data();
    QVERIFY(current<KontoEinrichtungPage1>(w));
    w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
    auto* bank = current<KontoEinrichtungPage2>(w);
    QVERIFY(bank);
    QVERIFY(!w->isForwardEnabled());
    auto* edit = bank->findChild<rsFormattedEdit*>("bankleitzahl");
    QVERIFY(edit);
    // Three characters are the least the tests get a list for; "12" yields none in
    // bankSearchAndCompletion. The list arrives through the event loop, hence the waiting macro on
    // the next line.
    QTest::keyClicks(edit, "120");
    QTRY_VERIFY(edit->hasWhisperList());
    QCOMPARE(edit->whisperList().count(), 2);
    // Bank code and name stand apart by a dash, not by the bytes of one read as Latin-1.
    const QString shown = edit->completer()->model()->index(0, 0).data().toString();
    QVERIFY2(shown.contains(QStringLiteral("  \u2014  ")), qPrintable(shown));
    QVERIFY(!w->isForwardEnabled());
    // Choosing from the list puts the bank code into both the variable and the edit. Typing "120"
    // had left forward locked; the complete code releases it.
    qobject_cast<rsWhisperCompleter*>(edit->completer())->choose(0);
    QTRY_COMPARE(d->text("bankleitzahl"), QStringLiteral("12030000"));
    QCOMPARE(edit->text(), QStringLiteral("12030000"));
    QVERIFY(w->isForwardEnabled());
    w->handleButtonAction(qorOverlayWizzardBase::BtnForward);

    auto* pin1 = current<KontoEinrichtungPage3>(w);
    QVERIFY(pin1);
    QVERIFY(pin1->hasPin());
    QCOMPARE(d->text("bankname"), QStringLiteral("Musterbank"));
    // The controls carry the names of the variables: field 0 is Param00, the user name, and field
    // 1 is Param01, the PIN.
    auto* user = qobject_cast<QLineEdit*>(pin1->xmlControl("Param00"));
    auto* pin = qobject_cast<QLineEdit*>(pin1->xmlControl("Param01"));
    QVERIFY(user && pin);
    QCOMPARE(pin->echoMode(), QLineEdit::Password);
    QVERIFY(pin1->xmlControl("savePin"));
    // isVisibleTo asks whether the label would show along with its page, so the result does not
    // depend on the page itself being on screen.
    QVERIFY(!pin1->xmlControl("errorstatic")->isVisibleTo(pin1));
    // A required entry left empty keeps the page with its hint.
    script.answerButton(0);
    // The hint opens inside this call, which is why its answer was queued before it.
    w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
    QCOMPARE(w->getCurrentPage(), pin1);
    QCOMPARE(script.last().text, QStringLiteral("Bitte tragen Sie einen Wert ein."));
    QTest::keyClicks(user, "anna");
    QCOMPARE(d->text("Param00"), QStringLiteral("anna"));
    QTest::keyClicks(pin, "0000");
    w->handleButtonAction(qorOverlayWizzardBase::BtnForward);

    auto* pin2 = current<KontoEinrichtungPage3>(w);
    // A refused PIN opens a further page of the same class, so only comparing the pointers tells
    // the two attempts apart. The first page stays alive, and its edit is still read below.
    QVERIFY(pin2 && pin2 != pin1);
    QVERIFY(!d->text("errormessage").isEmpty());
    QVERIFY(pin2->xmlControl("errorstatic")->isVisibleTo(pin2));
    QVERIFY(pin->text().isEmpty());   // the refused PIN left its edit
    // Only the PIN is typed again; the user name from the first attempt has to carry over for the
    // step to be accepted.
    QTest::keyClicks(qobject_cast<QLineEdit*>(pin2->xmlControl("Param01")), "Geheim4711");
    w->handleButtonAction(qorOverlayWizzardBase::BtnForward);

    auto* tan = current<KontoEinrichtungPage3>(w);
    QVERIFY(tan && tan != pin2);
    QVERIFY(!tan->hasPin());
    // Pressing one of the bank's buttons is the answer to this step, so there is nothing for
    // forward to do.
    QVERIFY(!w->isForwardVisible());
    QCOMPARE(fieldIds(d), QStringList());
}
} // namespace

// Each slot sets up its own temporary home first and, where it needs one, the local cloud after
// it. As locals are destroyed in reverse order, the cloud goes before the folder it works in.
class TstKontoEinrichtung : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test slot, including one that failed halfway.
    void cleanup()
    {
        // The driver captures locals of the slot by reference and would point to dead variables if
        // it stayed set for the next test.
        qorOverlayWizzardBase::setTestDriver(nullptr);
        // The factory is a single instance for the whole process, so without this the accounts of
        // one test would still be there in the next.
        QOR::BookingFactory::instance()->clear();
    }

    // The wizard from the login to connected accounts, the way a user goes; the PIN is in no
    // file, log line or variable and the banking login has ended.
    void wizardConnectsAccounts()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        writeBank();
        testkit::InteractionScript script;
        // Starts with a value of its own, so a driver that never ran or stopped at a failed check
        // does not look like a completed wizard.
        int state = -1;
        // A failed QVERIFY in here leaves only the lambda; the slot itself runs on to the checks
        // after startKontoEinrichtung. That is why results are carried out in variables such as
        // state.
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            w->show();
            toButtonStep(w, script);
            auto* tan = current<KontoEinrichtungPage3>(w);
            // toButtonStep may have returned early at a failed check, so the page is tested once
            // more before it is used.
            QVERIFY(tan);
            auto* button = qobject_cast<QPushButton*>(tan->xmlControl("button_0"));
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("pushTAN"));
            button->click();
            auto* choice = current<KontoEinrichtungPage4>(w);
            QVERIFY(choice);
            QAbstractItemModel* model = choice->table()->model();
            QCOMPARE(model->rowCount(), 2);   // the depot is not offered
            QVERIFY(!w->isForwardEnabled());
            // Column 2 holds the tick of the account choice. Forward stays locked until at least
            // one account is ticked.
            model->setData(model->index(0, 2), Qt::Checked, Qt::CheckStateRole);
            QVERIFY(w->isForwardEnabled());
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            state = w->state();
        });
        QWidget parent;
        startKontoEinrichtung(&parent);
        QCOMPARE(state, int(qorOverlayWizzardBase::StateCompleted));
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 0);
        QByteArray accounts;
        // Reads the accounts back from the cloud instead of the wizard's own table, which proves
        // that the choice was sent: acc-1 was ticked, acc-2 was only offered.
        QVERIFY(rsCloudAccessManager::getInstance()->getAccounts(0, accounts).isOk());
        QVERIFY(accounts.contains("acc-1"));
        QVERIFY(!accounts.contains("acc-2"));
        // The search has to happen while home still exists, since the folder belongs to that
        // object.
        QVERIFY(!anyFileContains(home.path(), "Geheim4711"));
        QVERIFY(!testkit::logLines().join('\n').contains("Geheim4711"));
    }

    // An account answer that is no list keeps the login page with a message; nothing is set up.
    void damagedAccountAnswer()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        cloud.putRawAccounts(0, "<html>kaputt");
        testkit::InteractionScript script;
        // Answers the error box that forward raises in the driver; a box without a queued answer
        // would be counted by unexpected().
        script.answerButton(0);
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            QVERIFY(current<KontoEinrichtungPage1>(w));
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            QCOMPARE(w->pages().size(), 2);
        });
        QWidget parent;
        startKontoEinrichtung(&parent);
        QCOMPARE(script.unexpected(), 0);
        // No banking login may remain, although the wizard got no further than its first page.
        QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 0);
    }

    // A cloud error or a bank the service does not know keeps the bank choice with its text.
    void bankChoiceStays()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        writeBank();
        testkit::InteractionScript script;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            w->show();
            auto* d = static_cast<KontoEinrichtungDialog*>(w)->data();
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            auto* bank = current<KontoEinrichtungPage2>(w);
            QVERIFY(bank);
            auto* edit = bank->findChild<rsFormattedEdit*>("bankleitzahl");
            QTest::keyClicks(edit, "99999999");
            // Waits until the typed text has reached the data object; forward pressed before that
            // would work with an older text.
            QTRY_COMPARE(d->bankSearchText, QStringLiteral("99999999"));
            // A complete code releases forward even though no bank has it. Whether the bank exists
            // turns out only when forward is pressed.
            QVERIFY(w->isForwardEnabled());
            script.answerButton(0);
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            QCOMPARE(w->getCurrentPage(), bank);
            QCOMPARE(script.last().title, QStringLiteral("Hinweis"));
            QVERIFY(script.last().text.contains("Es wurden keine Banken gefunden."));

            // keyClicks adds to the text already there, so the unknown code has to go first.
            edit->clear();
            QTest::keyClicks(edit, "12030000");
            QTRY_COMPARE(d->bankSearchText, QStringLiteral("12030000"));
            // The failure stays in force until clearFailures, after which the same press of
            // forward succeeds without the code being typed again.
            cloud.fail("contactSetup", rsCloudAccessManager::Error::ServerError);
            script.answerButton(0);
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            QCOMPARE(w->getCurrentPage(), bank);
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            cloud.clearFailures();
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            QVERIFY(current<KontoEinrichtungPage3>(w));
            // Cancelling in the middle of the bank's procedure has to end the banking login as
            // well, which is checked after the wizard has closed.
            w->handleButtonAction(qorOverlayWizzardBase::BtnCancel);
        });
        QWidget parent;
        startKontoEinrichtung(&parent);
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 0);
    }

    // Back over two parameter steps restores the first; back to the bank choice starts anew;
    // back from the account choice drops every parameter page.
    void goingBack()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        writeBank();
        testkit::InteractionScript script;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            w->show();
            auto* d = static_cast<KontoEinrichtungDialog*>(w)->data();
            toButtonStep(w, script);
            // Plants a leftover to show that going back empties it. parameterRequest sends
            // buttonId along, so an old value would answer a step that did not ask for it.
            d->setText("buttonId", "liegengeblieben");
            w->handleButtonAction(qorOverlayWizzardBase::BtnBack);
            QVERIFY(current<KontoEinrichtungPage3>(w));
            QVERIFY(w->isForwardVisible());
            QCOMPARE(fieldIds(d), QStringList({"USER", "PIN"}));
            QCOMPARE(d->text("buttonId"), QString());
            // The transaction id tells a step back within the same procedure from a new start: it
            // stays the same between parameter steps and changes on the return to the bank choice.
            const QString transaction = d->text("transactionId");
            w->handleButtonAction(qorOverlayWizzardBase::BtnBack);
            QVERIFY(current<KontoEinrichtungPage3>(w));
            // The refused step and the first one have the same fields, so this list looks the same
            // on both pages.
            QCOMPARE(fieldIds(d), QStringList({"USER", "PIN"}));
            QCOMPARE(d->text("transactionId"), transaction);
            QCOMPARE(w->pages().size(), 4);
            w->handleButtonAction(qorOverlayWizzardBase::BtnBack);
            QVERIFY(current<KontoEinrichtungPage2>(w));
            // BANK_CODE is the one field the service asks for at the very start, so finding it
            // here shows that the procedure was begun again.
            QCOMPARE(fieldIds(d), QStringList({"BANK_CODE"}));
            QVERIFY(d->text("transactionId") != transaction);
            // Exactly one: the new start must neither leave a second login open nor close the one
            // it needs.
            QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 1);

            // The same bank again, through to the account choice, then back from there.
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            auto* pin = current<KontoEinrichtungPage3>(w);
            QVERIFY(pin);
            // The bank code and the user name are still known from the first round, so only the
            // PIN has to be entered.
            QTest::keyClicks(qobject_cast<QLineEdit*>(pin->xmlControl("Param01")), "Geheim4711");
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            auto* tan = current<KontoEinrichtungPage3>(w);
            QVERIFY(tan && tan != pin);
            // Follows the link directly instead of clicking. It consists of "button_" and the id
            // from the bank, whereas the control itself is named by position, button_0.
            tan->slot_doLink("button_pushtan", QString());
            QVERIFY(current<KontoEinrichtungPage4>(w));
            w->handleButtonAction(qorOverlayWizzardBase::BtnBack);
            QVERIFY(current<KontoEinrichtungPage2>(w));
            for (qorOverlayWizzardPage* p : w->pages())
                QVERIFY(!dynamic_cast<KontoEinrichtungPage3*>(p) && !dynamic_cast<KontoEinrichtungPage4*>(p));
            w->handleButtonAction(qorOverlayWizzardBase::BtnCancel);
        });
        QWidget parent;
        startKontoEinrichtung(&parent);
        QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 0);
    }

    // Accounts the banking app keeps: the return's choice, automatic retrieval on and off,
    // removal; every action works on its own row and ends its banking login.
    void accountManagement()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        // Builds an account in the form in which the cloud lists it. Name and number are derived
        // from the id: a1 becomes "Konto a1" with the number na1.
        auto acc = [](const QString& id, const QString& bankName, bool autobanking, const QString& iban) {
            return QJsonObject{{"pk", QJsonObject{{"bookingSource", "BRELQUIST"}, {"globalId", id}}}, {"name", "Konto " + id},
                               {"bankName", bankName}, {"iban", iban}, {"accountNumber", "n" + id},
                               {"isAutobanking", autobanking}};
        };
        // Deliberately out of order, with the two Zbank accounts apart, so that sorting and
        // grouping by bank become visible in the table. a1 has no IBAN and already has automatic
        // retrieval on.
        cloud.putRawAccounts(0, QJsonDocument(QJsonArray{acc("z1", "Zbank", false, "DE11"), acc("a1", "Abank", true, ""),
                                                         acc("z2", "Zbank", false, "DE22")})
                                    .toJson());
        testkit::InteractionScript script;
        script.answerButton(0);   // "... mit brelquist"
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            w->show();
            auto* d = static_cast<KontoEinrichtungDialog*>(w)->data();
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
            // With accounts already present, forward leads straight to their management, and no
            // banking login is open while the page just shows them.
            auto* page = current<KontoEinrichtungPage5>(w);
            QVERIFY(page);
            QCOMPARE(page->title(), QStringLiteral("Konten für Ihre Steuererklärung"));
            QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 0);
            // Abank, a1, Zbank, z1, z2
            QCOMPARE(d->acckontentable.rowCount(), 5);
            // Rows 0 and 2 are bank headings: they have no button, and their text spans all five
            // columns.
            QVERIFY(!page->rowButton(0) && !page->rowButton(2));
            QCOMPARE(page->table()->columnSpan(0, 0), 5);
            rsIconButton* a1 = page->rowButton(1);
            QVERIFY(a1);
            QCOMPARE(a1->menulist().first().text, QStringLiteral("Automatischen Abruf ausschalten"));
            // The link carries the table row, headings included, so a1 is row 1 and not account 0.
            QCOMPARE(a1->menulist().last().link, QStringLiteral("konto_delete(1)"));

            // Off: the question names the account number when there is no IBAN.
            script.answerButton(QStringLiteral("Ausschalten"));
            page->slot_doLink("konto_off(1)", QString());
            QVERIFY(script.last().text.contains("Abank, Konto a1, na1"));
            // Column 4 is the mark for automatic retrieval. It started as 1 for a1, and the row's
            // menu has to be rebuilt to offer the opposite action.
            QCOMPARE(d->acckontentable.rows[1].value(4).toInt(), 0);
            QCOMPARE(page->rowButton(1)->menulist().first().text, QStringLiteral("Buchungen automatisch abrufen"));
            QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 0);

            // On for z2 (row 4): the PIN dialog, then the account; the PIN goes nowhere.
            script.answerText(QStringLiteral("Pin98765"));
            page->slot_doLink("konto_on(4)", QString());
            QCOMPARE(script.last().title, QStringLiteral("Buchungen automatisch abrufen"));
            QCOMPARE(d->acckontentable.rows[4].value(4).toInt(), 1);
            // Row 3 belongs to the same bank, which shows that the switch applies to one account
            // and not to the whole bank.
            QCOMPARE(d->acckontentable.rows[3].value(4).toInt(), 0);

            // A failing step still ends the banking login; its error is shown.
            cloud.fail("syncBqShadow", rsCloudAccessManager::Error::ServerError);
            // Two answers in the order in which they are needed: the PIN dialog first, then the
            // box with the error.
            script.answerText(QStringLiteral("Pin98765")).answerButton(0);
            page->slot_doLink("konto_on(3)", QString());
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            QCOMPARE(rsCloudAccessManager::getInstance()->openBrelquistLogins(), 0);
            cloud.clearFailures();

            // Links that name no account row do nothing.
            const int asked = script.asked().size();
            // In turn: a heading row, a row beyond the end, no number, no link at all, and the
            // second heading.
            for (const char* link : {"konto_delete(0)", "konto_delete(99)", "konto_delete(x)", "", "konto_on(2)"})
                page->slot_doLink(link, QString());
            QCOMPARE(script.asked().size(), asked);

            // Removal asks first.
            script.answerButton(QStringLiteral("Abbrechen"));
            page->slot_doLink("konto_delete(3)", QString());
            QCOMPARE(d->acckontentable.rowCount(), 5);
            script.answerButton(QStringLiteral("Entfernen"));
            page->slot_doLink("konto_delete(3)", QString());
            // Row 3 was z1. Its removal moves z2 from row 4 to row 3, so the links must be built
            // anew; an old konto_delete(4) would now point past the last row.
            QCOMPARE(d->acckontentable.rowCount(), 4);
            QCOMPARE(d->acckontentable.rows[3].value(0).toString(), QStringLiteral("Konto z2"));
            QVERIFY(page->rowButton(3));
            QCOMPARE(page->rowButton(3)->menulist().last().link, QStringLiteral("konto_delete(3)"));

            // The return uses a1 and z2, whose id the service list does not know: it is skipped.
            QAbstractItemModel* model = page->table()->model();
            // Column 3 is the choice for the return; ticking through the model writes 1 into the
            // same column of the data row.
            model->setData(model->index(1, 3), Qt::Checked, Qt::CheckStateRole);
            model->setData(model->index(3, 3), Qt::Checked, Qt::CheckStateRole);
            QCOMPARE(d->acckontentable.rows[3].value(3).toInt(), 1);
            // Off and on again: only the last state may count.
            model->setData(model->index(1, 3), Qt::Unchecked, Qt::CheckStateRole);
            model->setData(model->index(1, 3), Qt::Checked, Qt::CheckStateRole);
            // Column 6 holds the index into bookingAccountList. It is needed because headings and
            // sorting make the table row differ from the position in that list.
            d->bookingAccountList[d->acckontentable.rows[3].value(6).toInt()].globalId = "geist";
            w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
        });
        QWidget parent;
        startKontoEinrichtung(&parent);
        QCOMPARE(script.unexpected(), 0);
        // The cast gives null if no plugin of that type is registered, which is checked before it
        // is used.
        auto* plugin = dynamic_cast<QOR::OrvikBankingPlugin*>(
            QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik));
        QVERIFY(plugin);
        const QOR::BookingAccounts visible = plugin->getVisibleBookingAccounts();
        // Only a1 was ticked under an id the service knows. z2 went into the return as "geist" and
        // is skipped with a log entry, and z1 had been removed.
        QVERIFY(visible.accountByAccountId("a1").isActive());
        QVERIFY(!visible.accountByAccountId("z2").isValid());
        QVERIFY(!visible.accountByAccountId("geist").isValid());
        QVERIFY(!visible.accountByAccountId("z1").isValid());
        QVERIFY(testkit::logLines().join('\n').contains("geist"));
        QVERIFY(!anyFileContains(home.path(), "Pin98765"));
        QVERIFY(!testkit::logLines().join('\n').contains("Pin98765"));
    }

    // Bank code, a refused and an accepted PIN, a button, the account choice: the chosen
    // account is connected; the PIN is in no variable, file or log line.
    void bankCodeLeadsToConnectedAccounts()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        writeBank();
        // Goes through the same procedure as the wizard, but by calls on the data object, so the
        // test has to do the login, the wiping and the logout itself.
        KontoEinrichtungDialog_ d;
        d.initVars();
        QCOMPARE(d.intValue("savePin"), 0);
        QString session;
        QVERIFY(rsCloudAccessManager::getInstance()->loginBrelquist({0}, session).isOk());
        // Must be set before the first request; requestsNeedTheBankingLogin shows that an unknown
        // session is turned down.
        d.setText("sessionCredentials", session);
        QString error;
        // An empty request opens the procedure, and its answer is the step that asks for the bank
        // code.
        QVERIFY(d.sendContactSetup(QByteArray(), error));
        QCOMPARE(d.fields.size(), 1);
        QCOMPARE(d.fields.first().Id, QStringLiteral("BANK_CODE"));
        d.setText("bankleitzahl", "12030000");
        QVERIFY(d.sendContactSetup(d.bankCodeRequest(), error));
        QCOMPARE(d.fields.size(), 2);
        QVERIFY(d.hasPinField());
        d.setFieldValue(0, "anna");
        d.setFieldValue(1, "0000");
        // True means that the answer could be read, not that the PIN was accepted. A refusal shows
        // in errormessage and in the repeated fields.
        QVERIFY(d.sendContactSetup(d.parameterRequest(), error));
        QVERIFY(!d.text("errormessage").isEmpty());
        QCOMPARE(d.fields.size(), 2);   // refused: the same step again
        d.setFieldValue(1, "Geheim4711");
        d.setInt("savePin", 1);
        // A value for a secret field does not go into the variable of its Param name, while the
        // plain field next to it does. This keeps the PIN away from whatever reads or stores
        // variables.
        QCOMPARE(d.text("Param01"), QString());
        QCOMPARE(d.text("Param00"), QStringLiteral("anna"));
        const QByteArray request = d.parameterRequest();
        QVERIFY(QJsonDocument::fromJson(request).object().value("SavePin").toBool());
        QVERIFY(d.sendContactSetup(request, error));
        QVERIFY(d.text("errormessage").isEmpty());
        QCOMPARE(d.buttons.size(), 1);
        // Follows sending, because the request has to contain the PIN; from here on the field
        // gives back an empty text.
        d.wipeSecrets();
        QCOMPARE(d.fieldValue(1), QString());
        d.setText("buttonId", "pushtan");
        // The same request serves fields and buttons; this time the bank reads buttonId from it.
        QVERIFY(d.sendContactSetup(d.parameterRequest(), error));
        QVERIFY(d.flag("issetupcompleted"));
        QCOMPARE(d.setupAccounts.size(), 2);   // the depot is left out
        QCOMPARE(d.kontentable.rowCount(), 2);
        // Column 1 shows the account number here, as this account has no IBAN.
        QCOMPARE(d.kontentable.rows[1].value(1).toString(), QStringLiteral("987"));
        // Sets the tick as the table would, in column 2 of the first row, so accountRequest asks
        // for acc-1 only.
        d.kontentable.rows[0][2] = 1;
        QVERIFY(d.sendContactSetup(d.accountRequest(), error));

        QByteArray accounts;
        QVERIFY(rsCloudAccessManager::getInstance()->getAccounts(0, accounts).isOk());
        QVERIFY(d.readBookingAccountsJson(accounts));
        QCOMPARE(d.bookingAccountList.size(), 1);
        QCOMPARE(d.bookingAccountList.first().globalId, QStringLiteral("acc-1"));
        QVERIFY(d.bookingAccounts.accountByAccountId("acc-1").isValid());

        // Goes over every possible name, not just the field used here. The number is padded to two
        // digits, so 1 becomes Param01.
        for (int i = 0; i < KontoEinrichtungDialog_::MaxFields; ++i)
            QVERIFY(!d.getValue(QStringLiteral("Param%1").arg(i, 2, 10, QLatin1Char('0'))).getText().contains("Geheim4711"));
        QVERIFY(!anyFileContains(home.path(), "Geheim4711"));
        QVERIFY(!testkit::logLines().join('\n').contains("Geheim4711"));
        QVERIFY(rsCloudAccessManager::getInstance()->logoutBrelquist({0}, session).isOk());
    }

    // Without a valid login the request fails with an error text and leaves the fields as they
    // were, that is, empty.
    void requestsNeedTheBankingLogin()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        KontoEinrichtungDialog_ d;
        d.initVars();
        d.setText("sessionCredentials", "ausgedacht");
        QString error;
        QVERIFY(!d.sendContactSetup(QByteArray(), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(d.fields.isEmpty());
    }

    void bankSearchAndCompletion()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        writeBank();
        KontoEinrichtungDialog_ d;
        d.initVars();
        // All three entries begin with 1203; the repeated one is dropped, which leaves two.
        QCOMPARE(d.loadBankSearchResult("1203").size(), 2);   // the same code and name once
        QVERIFY(d.loadBankSearchResult("9999").isEmpty());
        // A search without hits leaves its message in a variable for the page to show and does not
        // open a box.
        QCOMPARE(d.text("bankleitzahlPlausi"), QStringLiteral("Es wurden keine Banken gefunden. Bitte prüfen Sie Ihre Eingabe."));
        d.bankSearchText = "12";
        QVERIFY(d.getWhisperList("bankleitzahl").isEmpty());
        d.bankSearchText = "120";
        const rsWhisperList list = d.getWhisperList("bankleitzahl");
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.getParentName(), QStringLiteral("Musterbank\t12030000"));
        // Column 0 is the bank's name and column 1 its code, so a choice from the list writes the
        // code into bankleitzahl.
        QCOMPARE(list.columnVariables().value(1), QStringLiteral("bankleitzahl"));
        QVERIFY(list.withAutoOpen());
    }

    // The two readers differ on text that is not JSON. The one for the setup steps returns false
    // and changes nothing; the one for accounts returns true with an empty list, so its result
    // alone does not tell a broken answer from an empty one.
    void answersThatAreNoJson()
    {
        testkit::TempHome home;
        freshCase();
        KontoEinrichtungDialog_ d;
        d.initVars();
        d.setText("helptext", "bleibt");
        QVERIFY(!d.readContactSetupJson("<html>"));
        QCOMPARE(d.text("helptext"), QStringLiteral("bleibt"));
        QVERIFY(d.readBookingAccountsJson("kein json"));
        QVERIFY(d.bookingAccountList.isEmpty());
        QCOMPARE(d.acckontentable.rowCount(), 0);
        // Without a result part: lists and texts emptied, the account table kept.
        d.kontentable.resize(1, "SSiS");
        QVERIFY(d.readContactSetupJson("{}"));
        QCOMPARE(d.kontentable.rowCount(), 1);
        QCOMPARE(d.text("helptext"), QString());
    }

    void bookingAccountRowsPerBank()
    {
        testkit::TempHome home;
        freshCase();
        KontoEinrichtungDialog_ d;
        d.initVars();
        auto acc = [](const QString& id, const QString& bankName) {
            return QJsonObject{{"pk", QJsonObject{{"bookingSource", "BRELQUIST"}, {"globalId", id}}}, {"name", id},
                               {"bankName", bankName}, {"accountNumber", "n" + id}};
        };
        // Four accounts and two headings make six rows. Banks are sorted by name, accounts within
        // a bank keep the order of the answer (a before c), and d, which has no bank name, comes
        // first without a heading.
        QVERIFY(d.readBookingAccountsJson(QJsonDocument(QJsonArray{acc("a", "Zbank"), acc("b", "Abank"), acc("c", "Zbank"), acc("d", "")}).toJson()));
        QStringList names;
        for (const QVariantList& r : d.acckontentable.rows)
            names << r.value(0).toString();
        QCOMPARE(names, QStringList({"d", "Abank", "b", "Zbank", "a", "c"}));
        // Without an IBAN the row falls back to the account number, here "n" and the id b.
        QCOMPARE(d.acckontentable.rows[2].value(2).toString(), QStringLiteral("nb"));
    }

    // Bank texts are shown as text: no markup, no CDATA end, no macro; ids stay plain.
    void bankTextsInTheMarkupAreData()
    {
        testkit::TempHome home;
        KontoEinrichtungDialog_ d;
        d.initVars();
        // Carries three traps at once: a tag, the end of a CDATA section and a macro.
        d.setText("bankname", "Bank <b>fett</b> ]]> $GET(bic)");
        d.setText("pagedescription", "Schritt ]]><control/>");
        d.fields << SetupField{"PIN", "Ihre $TR(ORVIKBANKING) PIN", "", "", "PIN", "", "", false, true, false, true};
        // The id tries to close its attribute and add another. Quotes, blanks and the equals sign
        // are dropped, so ok" onclick="x becomes okonclickx in the link.
        d.buttons << SetupButton{"", "", false, "ok\" onclick=\"x", "<i>Weiter</i>"};
        bool hasPin = false;
        const QString markup = d.composeParameterMarkup(hasPin);
        QVERIFY(hasPin);
        // Had the "]]>" of the description been copied as it is, the section would end there and
        // the control after it would be a real element.
        QVERIFY(!markup.contains("<control/>"));
        QVERIFY(!markup.contains("<b>fett"));
        QVERIFY(markup.contains("onclick=\"button_okonclickx\""));
        QVERIFY(!markup.contains("<i>Weiter"));
        // Runs the macro replacement over the finished markup: $GET and $TR from bank texts must
        // come out as the characters they are, not as the value of a variable or a translation.
        const QString shown = rs_replaceMacroText(markup);
        QVERIFY(shown.contains("$GET(bic)"));
        QVERIFY(shown.contains("$TR(ORVIKBANKING) PIN"));
        QVERIFY(shown.contains("&lt;b&gt;fett&lt;/b&gt;"));
        // As many ends as beginnings: a single "]]>" let through from a bank text would upset the
        // count.
        QCOMPARE(markup.count("<![CDATA["), markup.count("]]>"));
    }
};

// Supplies main with the application object that the widgets need. The moc file is included after
// it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstKontoEinrichtung)
#include "tst_kontoeinrichtung.moc"
