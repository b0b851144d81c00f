#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefwidget.h"
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using Flyout = qorMeinEinspruchLinkflyout;

class tst_MeinEinspruchLinkflyout : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowThePoints_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("one point") << 1;
        QTest::newRow("five points") << 5;
    }
    void buttonsFollowThePoints()
    {
        QFETCH(int, points);
        QVector<QPair<QString, QString>> list;
        for (int i = 0; i < points; ++i)
            list.append({QStringLiteral("var%1").arg(i), QStringLiteral("Titel %1").arg(i)});
        QWidget anchor;
        Flyout f(list, &anchor);
        const QVector<Flyout::Entry> e = f.entries();
        int buttons = 0, separators = 0;
        for (const Flyout::Entry& x : e)
            (x.separator ? separators : buttons)++;
        QCOMPARE(buttons, points + 2);
        QCOMPARE(separators, 2);
        QCOMPARE(f.findChildren<QPushButton*>().size(), points + 2);
        QCOMPARE(e.first().text, QStringLiteral("Einspruch ansehen und bearbeiten"));
        QCOMPARE(e.first().iconName, QStringLiteral("EDIT"));
        QCOMPARE(e.first().action, QStringLiteral("showEinspruch"));
        QVERIFY(e[1].separator);
        QCOMPARE(e[1].text, QStringLiteral("COLOR_CONTROL_BORDER"));
        for (int i = 0; i < points; ++i) {
            QCOMPARE(e[2 + i].text, QStringLiteral("Zum Punkt \"Titel %1\"").arg(i));
            QCOMPARE(e[2 + i].iconName, QStringLiteral("EINSPRUCH"));
            QCOMPARE(e[2 + i].action, QStringLiteral("var%1").arg(i));
        }
        QCOMPARE(e.last().text, QStringLiteral("Weiter zu \"Einspruch einlegen\""));
        QCOMPARE(e.last().iconName, QStringLiteral("PFEIL_RECHTS"));
        QCOMPARE(e.last().action, QStringLiteral("showNextStep"));
        QCOMPARE(f.getData(QStringLiteral("anders"), true).size(), e.size());
    }

    void titleIsInsertedUnchangedAndClicksGiveTheAction()
    {
        QWidget anchor;
        Flyout f({{QStringLiteral("bds_ESt"), QStringLiteral("Steuer \"<b>%1</b>\"")}}, &anchor);
        QCOMPARE(f.entries()[2].text, QStringLiteral("Zum Punkt \"Steuer \"<b>%1</b>\"\""));
        QSignalSpy spy(&f, &Flyout::clicked);
        for (QPushButton* b : f.findChildren<QPushButton*>())
            if (b->property("action").toString() == QLatin1String("bds_ESt"))
                b->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("bds_ESt"));
    }
};

QTEST_MAIN(tst_MeinEinspruchLinkflyout)
#include "tst_meineinspruchlinkflyout.moc"
