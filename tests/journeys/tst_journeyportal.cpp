// The association portal as a user meets it: the member typed into the personal-data page, the
// case saved, sent to the portal component shipped beside the program, changed in the portal's
// member store, and the difference taken over into the case again.
#include "journey.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "testkit/testkit.h"
#include <QDialog>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>

namespace {
const QString kPerson = QStringLiteral("Steuerpflichtiger");

QString store() { return QOR_ApplicationDirectories::getWriteableHomeDir() + QStringLiteral("/ovlwebportal/mitglieder.json"); }

QJsonArray members()
{
    QFile f(store());
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).array() : QJsonArray();
}

// The portal's login, typed in; the first login of an empty store becomes its adviser.
std::function<void(QDialog*)> portalLogin()
{
    return [](QDialog* d) {
        auto* login = d->findChild<QLineEdit*>(QStringLiteral("login"));
        auto* password = d->findChild<QLineEdit*>(QStringLiteral("password"));
        QVERIFY(login && password);
        login->clear();
        QTest::keyClicks(login, QStringLiteral("berater01"));
        QTest::keyClicks(password, QStringLiteral("Vereinspasswort1"));
        journey::shot(d, QStringLiteral("portal-02-anmeldung"));
        d->accept();
    };
}

std::function<void(QDialog*)> feeBase()
{
    return [](QDialog* d) {
        auto* box = d->findChild<QDoubleSpinBox*>();
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("42000"));
        d->accept();
    };
}

// The import's differences: the rows of the tags given are ticked, every row's tag recorded.
std::function<void(QDialog*)> takeOver(QStringList* rows, const QStringList& tags)
{
    return [=](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("rows"));
        QVERIFY(table);
        for (int r = 0; r < table->rowCount(); ++r) {
            const QString tag = table->item(r, 0)->data(Qt::UserRole).toString();
            *rows << tag;
            if (tags.contains(tag))
                table->item(r, 0)->setCheckState(Qt::Checked);
        }
        journey::shot(d, QStringLiteral("portal-04-unterschiede"));
        d->accept();
    };
}

void enterMember(QMainWindow* w)
{
    w->resize(1400, 900);
    QVERIFY(journey::newCase(w));   // Neu
    QVERIFY(journey::open(w, kPerson));
    const QList<QPair<QString, QString>> values{{QStringLiteral("aa1_Anrede"), QStringLiteral("Frau")},
                                                {QStringLiteral("aa1_Vorname"), QStringLiteral("Erika")},
                                                {QStringLiteral("aa1_Name"), QStringLiteral("Mustermann")},
                                                {QStringLiteral("aa1_Geburtsdatum"), QStringLiteral("12.04.1985")},
                                                {QStringLiteral("aa1_Strasse_Zusammengesetzt"), QStringLiteral("Hauptstr. 5")},
                                                {QStringLiteral("aa1_Postleitzahl"), QStringLiteral("10115")},
                                                {QStringLiteral("aa1_Wohnort"), QStringLiteral("Berlin")},
                                                {QStringLiteral("aa1_Telefon"), QStringLiteral("030 123456")}};
    for (const auto& v : values)
        QVERIFY2(journey::type(w, v.first, v.second), qPrintable(v.first));
    QCOMPARE(journey::shown(w, QStringLiteral("aa1_Wohnort")), QStringLiteral("Berlin"));
    journey::shot(w, QStringLiteral("portal-01-persoenliche-daten"));
}
} // namespace

class TestJourneyPortal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program's folder, where the portal component is installed beside it.
        const QString program = qEnvironmentVariable("TELLUMAR_PROGRAM_DIR");
        QVERIFY2(QFileInfo(program + QStringLiteral("/OVLWebPortal.exe")).isExecutable(), qPrintable(program));
        QOR_ApplicationDirectories::setExecutableDir(program);
    }

    void memberToThePortalAndBack()
    {
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2020, 3, 2), QTime(10, 0)));
        testkit::InteractionScript script;
        const QString casePath = home.path() + QStringLiteral("/Erika Mustermann.tl20");
        QStringList rows;
        QString number, phoneShown;
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure leave;
            enterMember(w);
            if (QTest::currentTestFailed())
                return;
            // Saved once, the first send goes through (no second request to save).
            script.answerText(casePath);
            QVERIFY(journey::command(w, 3064));    // Speichern
            script.answerDialog(portalLogin()).answerDialog(feeBase()).answerButton(QStringLiteral("Ja")).answerButton(0);
            QVERIFY(journey::command(w, 25621));   // Mitgliedsdaten an das Portal senden
            QVERIFY2(script.last().text.contains(QStringLiteral("neu im OVL WebPortal angelegt")), qPrintable(script.last().text));
            {
                // The reference id the export gave is already in the case's file.
                const QString ref = GetVezavePtrGlobal(ProjektIndex::activeIndex())
                                        ->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_OVLWebPortalReferenzID"))
                                        .getText();
                QFile saved(casePath);
                QVERIFY(!ref.isEmpty() && saved.open(QIODevice::ReadOnly));
                QVERIFY(saved.readAll().contains(ref.toUtf8()));
            }
            number = GetVezavePtrGlobal(ProjektIndex::activeIndex())
                         ->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_OVLWebPortalMandantennummer"))
                         .getText();
            QVERIFY(journey::command(w, 3064));    // the member number is kept with the case

            // The association changes the member's telephone in its portal.
            QJsonArray list = members();
            QCOMPARE(list.size(), 1);
            QJsonObject m = list.at(0).toObject();
            m.insert(QStringLiteral("Tel"), QStringLiteral("030 654321"));
            list[0] = m;
            QFile f(store());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QJsonDocument(list).toJson());
            f.close();

            script.answerDialog(portalLogin()).answerDialog(takeOver(&rows, {QStringLiteral("Tel")}));
            QVERIFY(journey::command(w, 25620));   // Mitgliedsdaten aus dem Portal übernehmen
            QVERIFY(journey::open(w, QStringLiteral("Arbeitslohn")));
            QVERIFY(journey::open(w, kPerson));
            phoneShown = journey::shown(w, QStringLiteral("aa1_Telefon"));
            journey::shot(w, QStringLiteral("portal-05-uebernommen"));
            QVERIFY(journey::command(w, 3064));
        });
        QCOMPARE(rc, 0);
        QCOMPARE(script.unexpected(), 0);
        QVERIFY(!number.isEmpty());
        const QJsonObject stored = members().at(0).toObject();
        QCOMPARE(stored.value(QStringLiteral("MGNr")).toString(), number);
        for (const auto& [tag, value] : {std::pair<const char*, const char*>{"Anrede", "Frau"}, {"NName", "Mustermann"},
                                         {"VName", "Erika"}, {"Str", "Hauptstr. 5"}, {"PLZ", "10115"}, {"Ort", "Berlin"}})
            QCOMPARE(stored.value(QLatin1String(tag)).toString(), QString::fromUtf8(value));
        QCOMPARE(rows, QStringList{QStringLiteral("Tel")});   // only what the portal changed
        QCOMPARE(phoneShown, QStringLiteral("030 654321"));
    }

    // Without the component beside the program the user is told so; the case keeps its data.
    void missingComponent()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        const QString casePath = home.path() + QStringLiteral("/Erika Mustermann.tl20");
        QString told, kept;
        QOR_ApplicationDirectories::setExecutableDir(home.path());
        const int rc = journey::run([&](QMainWindow* w) {
            journey::ForgetChangesOnFailure leave;
            enterMember(w);
            if (QTest::currentTestFailed())
                return;
            // The portal takes only a saved case.
            script.answerButton(0);
            QVERIFY(journey::command(w, 25621));
            QVERIFY2(script.last().text.contains(QStringLiteral("Bitte speichern Sie ihre Daten")), qPrintable(script.last().text));
            script.answerText(casePath);
            QVERIFY(journey::command(w, 3064));
            script.answerDialog(portalLogin()).answerDialog(feeBase()).answerButton(0);
            QVERIFY(journey::command(w, 25621));
            told = script.last().text;
            kept = journey::shown(w, QStringLiteral("aa1_Telefon"));
        });
        QOR_ApplicationDirectories::setExecutableDir(qEnvironmentVariable("TELLUMAR_PROGRAM_DIR"));
        QCOMPARE(rc, 0);
        QVERIFY2(told.contains(QStringLiteral("nicht installiert")), qPrintable(told));
        QCOMPARE(kept, QStringLiteral("030 123456"));
        QCOMPARE(script.unexpected(), 0);
    }
};

QTEST_APPLESS_MAIN(TestJourneyPortal)
#include "tst_journeyportal.moc"
