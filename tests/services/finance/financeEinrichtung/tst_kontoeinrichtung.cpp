#include "services/finance/bookingfixtures.h"
#include "services/finance/financeEinrichtung/kontoeinrichtungdialog_.h"
#include "kcore20/replacedefbase.h"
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
void writeCloudFile(const QString& relative, const QJsonValue& v)
{
    const QString path = QorPlatformApi::Folders::cloudRoot() + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(v.isArray() ? QJsonDocument(v.toArray()).toJson() : QJsonDocument(v.toObject()).toJson());
}

QJsonObject bank(const QString& code, const QString& name) { return {{"BankCode", code}, {"BankName", name}, {"Bic", "BIC" + code}}; }

// A bank whose procedure asks for the PIN, then for a button, then offers two accounts and a depot.
void writeBank()
{
    writeCloudFile("banks.json", QJsonObject{{"Items", QJsonArray{bank("12030000", "Musterbank"), bank("12030000", "Musterbank"),
                                                                  bank("12030001", "Musterbank Filiale")}}});
    const QJsonObject pinField{{"Id", "PIN"}, {"Label", "PIN"}, {"IsSecurityField", true}, {"SecurityKey", "pin"}};
    const QJsonObject userField{{"Id", "USER"}, {"Label", "Anmeldename"}};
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
    const QString bankSide = QorPlatformApi::Folders::cloudRoot() + "/banks/";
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
} // namespace

class TstKontoEinrichtung : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QOR::BookingFactory::instance()->clear(); }

    // Bank code, a refused and an accepted PIN, a button, the account choice: the chosen
    // account is connected; the PIN is in no variable, file or log line.
    void bankCodeLeadsToConnectedAccounts()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        writeBank();
        KontoEinrichtungDialog_ d;
        d.initVars();
        QCOMPARE(d.intValue("savePin"), 0);
        QString session;
        QVERIFY(rsCloudAccessManager::getInstance()->loginBrelquist({0}, session).isOk());
        d.setText("sessionCredentials", session);
        QString error;
        QVERIFY(d.sendContactSetup(QByteArray(), error));
        QCOMPARE(d.fields.size(), 1);
        QCOMPARE(d.fields.first().Id, QStringLiteral("BANK_CODE"));
        d.setText("bankleitzahl", "12030000");
        QVERIFY(d.sendContactSetup(d.bankCodeRequest(), error));
        QCOMPARE(d.fields.size(), 2);
        QVERIFY(d.hasPinField());
        d.setFieldValue(0, "anna");
        d.setFieldValue(1, "0000");
        QVERIFY(d.sendContactSetup(d.parameterRequest(), error));
        QVERIFY(!d.text("errormessage").isEmpty());
        QCOMPARE(d.fields.size(), 2);   // refused: the same step again
        d.setFieldValue(1, "Geheim4711");
        d.setInt("savePin", 1);
        QCOMPARE(d.text("Param01"), QString());
        QCOMPARE(d.text("Param00"), QStringLiteral("anna"));
        const QByteArray request = d.parameterRequest();
        QVERIFY(QJsonDocument::fromJson(request).object().value("SavePin").toBool());
        QVERIFY(d.sendContactSetup(request, error));
        QVERIFY(d.text("errormessage").isEmpty());
        QCOMPARE(d.buttons.size(), 1);
        d.wipeSecrets();
        QCOMPARE(d.fieldValue(1), QString());
        d.setText("buttonId", "pushtan");
        QVERIFY(d.sendContactSetup(d.parameterRequest(), error));
        QVERIFY(d.flag("issetupcompleted"));
        QCOMPARE(d.setupAccounts.size(), 2);   // the depot is left out
        QCOMPARE(d.kontentable.rowCount(), 2);
        QCOMPARE(d.kontentable.rows[1].value(1).toString(), QStringLiteral("987"));
        d.kontentable.rows[0][2] = 1;
        QVERIFY(d.sendContactSetup(d.accountRequest(), error));

        QByteArray accounts;
        QVERIFY(rsCloudAccessManager::getInstance()->getAccounts(0, accounts).isOk());
        QVERIFY(d.readBookingAccountsJson(accounts));
        QCOMPARE(d.bookingAccountList.size(), 1);
        QCOMPARE(d.bookingAccountList.first().globalId, QStringLiteral("acc-1"));
        QVERIFY(d.bookingAccounts.accountByAccountId("acc-1").isValid());

        for (int i = 0; i < KontoEinrichtungDialog_::MaxFields; ++i)
            QVERIFY(!d.getValue(QStringLiteral("Param%1").arg(i, 2, 10, QLatin1Char('0'))).getText().contains("Geheim4711"));
        QVERIFY(!anyFileContains(home.path(), "Geheim4711"));
        QVERIFY(!testkit::logLines().join('\n').contains("Geheim4711"));
        QVERIFY(rsCloudAccessManager::getInstance()->logoutBrelquist({0}, session).isOk());
    }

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
        QCOMPARE(d.loadBankSearchResult("1203").size(), 2);   // the same code and name once
        QVERIFY(d.loadBankSearchResult("9999").isEmpty());
        QCOMPARE(d.text("bankleitzahlPlausi"), QStringLiteral("Es wurden keine Banken gefunden. Bitte prüfen Sie Ihre Eingabe."));
        d.bankSearchText = "12";
        QVERIFY(d.getWhisperList("bankleitzahl").isEmpty());
        d.bankSearchText = "120";
        const rsWhisperList list = d.getWhisperList("bankleitzahl");
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.getParentName(), QStringLiteral("Musterbank\t12030000"));
        QCOMPARE(list.columnVariables().value(1), QStringLiteral("bankleitzahl"));
        QVERIFY(list.withAutoOpen());
    }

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
        QVERIFY(d.readBookingAccountsJson(QJsonDocument(QJsonArray{acc("a", "Zbank"), acc("b", "Abank"), acc("c", "Zbank"), acc("d", "")}).toJson()));
        QStringList names;
        for (const QVariantList& r : d.acckontentable.rows)
            names << r.value(0).toString();
        QCOMPARE(names, QStringList({"d", "Abank", "b", "Zbank", "a", "c"}));
        QCOMPARE(d.acckontentable.rows[2].value(2).toString(), QStringLiteral("nb"));
    }

    // Bank texts are shown as text: no markup, no CDATA end, no macro; ids stay plain.
    void bankTextsInTheMarkupAreData()
    {
        testkit::TempHome home;
        KontoEinrichtungDialog_ d;
        d.initVars();
        d.setText("bankname", "Bank <b>fett</b> ]]> $GET(bic)");
        d.setText("pagedescription", "Schritt ]]><control/>");
        d.fields << SetupField{"PIN", "Ihre $TR(ORVIKBANKING) PIN", "", "", "PIN", "", "", false, true, false, true};
        d.buttons << SetupButton{"", "", false, "ok\" onclick=\"x", "<i>Weiter</i>"};
        bool hasPin = false;
        const QString markup = d.composeParameterMarkup(hasPin);
        QVERIFY(hasPin);
        QVERIFY(!markup.contains("<control/>"));
        QVERIFY(!markup.contains("<b>fett"));
        QVERIFY(markup.contains("buttonid=\"okonclickx\""));
        QVERIFY(!markup.contains("<i>Weiter"));
        const QString shown = rs_replaceMacroText(markup);
        QVERIFY(shown.contains("$GET(bic)"));
        QVERIFY(shown.contains("$TR(ORVIKBANKING) PIN"));
        QVERIFY(shown.contains("&lt;b&gt;fett&lt;/b&gt;"));
        QCOMPARE(markup.count("<![CDATA["), markup.count("]]>"));
    }
};

QTEST_MAIN(TstKontoEinrichtung)
#include "tst_kontoeinrichtung.moc"
