/*
 * Checks how BescheidpruefungLine objects become a JSON array. Lines of several kinds are filled
 * through their setters, converted together by toJsonArray, and the resulting objects are read
 * back by position. Which members exist matters as much as their values, because members that do
 * not apply to a kind are left out rather than written as null.
 */
#include "services/bescheidpruefung/core/bescheidpruefungline.h"
#include <QJsonObject>
#include <QtTest>

using Line = QOR::BescheidpruefungLine;

class tst_BescheidpruefungLine : public QObject
{
    Q_OBJECT
private slots:
    void neverSetLinesAreLeftOut()
    {
        // An empty list and a list of two default-built lines give the same empty array: a line
        // that no setter has touched adds no object.
        QVERIFY(Line::toJsonArray({}).isEmpty());
        QVERIFY(Line::toJsonArray({Line(), Line()}).isEmpty());
    }

    void membersByType()
    {
        Line changed;
        changed.setChangedVariable("L", "1", "2", "3");
        Line title;
        title.setMainTitle("M", "F", "P", "D");
        Line group;
        group.setGroupTitle("G");
        Line check;
        check.setCheckLine(QString(), "C", "1", "2", "3", Line::ZuGunsten, Line::Geprueft, true);
        Line withTexts;
        withTexts.setGroupCheckLine("v", "C", "1", "2", "3", 7, 5, false);
        withTexts.setInhalt(QOR::DocumentCreationTexte("v", "T", "Grund", QString(), {}));
        const QJsonArray a = Line::toJsonArray({changed, title, group, check, withTexts});
        QCOMPARE(a.size(), 5);
        const QJsonObject c = a[0].toObject();
        QCOMPARE(c.value("Typ").toString(), QStringLiteral("ChangedVariable"));
        QCOMPARE(c.value("programmBeiAbgabe").toString(), QStringLiteral("2"));
        QCOMPARE(c.value("programmAktuell").toString(), QStringLiteral("3"));
        // contains() is used because value() on a missing key yields an undefined value that reads
        // as an empty string, so a comparison of texts could not tell absent from empty.
        QVERIFY(!c.contains("programm") && !c.contains("differenz") && !c.contains("differenzTyp"));
        const QJsonObject m = a[1].toObject();
        QCOMPARE(m.value("differenzTyp").toString(), QStringLiteral("Ohne"));
        QVERIFY(!m.contains("PruefErgebnis") && !m.contains("Gelesen") && !m.contains("Inhalt"));
        const QJsonObject g = a[2].toObject();
        // For a group title these members are present but empty, unlike the members left out for a
        // changed variable.
        QVERIFY(g.value("programm").isString() && g.value("programm").toString().isEmpty());
        QVERIFY(g.value("finanzamt").isString() && g.value("differenz").isString());
        const QJsonObject k = a[3].toObject();
        QVERIFY(!k.contains("varname"));
        QCOMPARE(k.value("PruefErgebnis").toString(), QStringLiteral("Geprueft"));
        QCOMPARE(k.value("Gelesen").toBool(), true);
        QCOMPARE(k.value("differenzTyp").toString(), QStringLiteral("ZuGunsten"));
        QVERIFY(!k.contains("Inhalt"));
        const QJsonObject w = a[4].toObject();
        QCOMPARE(w.value("Typ").toString(), QStringLiteral("GroupCheckLine"));
        QVERIFY(!w.contains("differenzTyp"));                               // 7 is no direction
        // The status passed was 5, which is written as Ungeprueft, whereas the unknown direction 7
        // drops its member altogether.
        QCOMPARE(w.value("PruefErgebnis").toString(), QStringLiteral("Ungeprueft"));
        QCOMPARE(QOR::DocumentCreationTexte::fromJSON(w.value("Inhalt").toObject()), withTexts.getInhalt());
    }
};

QTEST_MAIN(tst_BescheidpruefungLine)
#include "tst_bescheidpruefungline.moc"
