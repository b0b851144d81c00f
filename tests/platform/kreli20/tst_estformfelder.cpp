// Every field the income-tax forms offer is read by the computation or says on its form why not:
// a case with every field of the forms filled is read by the computation's own reader, which
// names what it reads.
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/data/vezave.h"
#include "kcore20/forms/forminstances.h"
#include "kcore20/forms/formregistry.h"
#include "kreli20/tvezave.h"
#include <QtTest>

namespace {
struct Ort
{
    const Forms::Field* field;
    QString element;   // the element of the field's first instance
};

void sammle(const Forms::Page& page, const Forms::Group& group, const QString& element, QVector<Ort>& out)
{
    const QString e = group.element.isEmpty() ? element : element + QLatin1Char('\\') + group.element;
    for (const Forms::Item& item : group.items) {
        if (item.kind == Forms::Item::FieldItem)
            out.push_back({&page.fields.at(item.index), e});
        else
            sammle(page, page.groups.at(item.index), e, out);
    }
}

QVector<Ort> felder(const QVector<const Forms::Form*>& forms)
{
    QVector<Ort> out;
    for (const Forms::Form* form : forms)
        for (const Forms::Page& page : form->pages)
            if (!page.element.isEmpty() && !page.groups.isEmpty())
                for (const QString& marker : Forms::personMarkers(page))
                    sammle(page, page.body(), Forms::withPerson(page.element, marker), out);
    return out;
}

// A value of the field's type that makes the reader take it (amounts above 0, yes, the first choice).
DatenTyp wert(const Forms::Field& f)
{
    switch (f.type) {
    case Forms::FieldType::Amount: return DatenTyp(EuroType::fromCent(10000));
    case Forms::FieldType::Count:
    case Forms::FieldType::Number:
    case Forms::FieldType::Percent: return DatenTyp(f.min.isEmpty() || f.min.toInt() < 1 ? 1 : f.min.toInt());
    case Forms::FieldType::Date: return DatenTyp(zDate(2010, 1, 1));
    case Forms::FieldType::YesNo: return DatenTyp::fromBool(true);
    case Forms::FieldType::Choice: {
        const QString v = f.choices.isEmpty() ? QStringLiteral("1") : f.choices.last().value;
        bool zahl = false;
        const int n = v.toInt(&zahl);
        return zahl ? DatenTyp(n) : DatenTyp(v);
    }
    case Forms::FieldType::Text: break;
    }
    return DatenTyp(QStringLiteral("x"));
}
} // namespace

class TestEstFormfelder : public QObject
{
    Q_OBJECT

private slots:
    void jedesFeldZaehltOderSagtWarumNicht_data()
    {
        QTest::addColumn<int>("jahr");
        QTest::addColumn<qulonglong>("modus");
        QTest::newRow("Einkommensteuererklärung 2019") << 2019 << qulonglong(0x1);
        QTest::newRow("Steuervorschau 2020") << 2020 << qulonglong(0x10000);
    }
    void jedesFeldZaehltOderSagtWarumNicht()
    {
        QFETCH(int, jahr);
        QFETCH(qulonglong, modus);
        const QVector<const Forms::Form*> forms = Forms::Registry::instance().forms(modus, jahr);
        QVERIFY(!forms.isEmpty());
        const QVector<Ort> orte = felder(forms);
        // Married and single: the spouse's fields count for a couple, the single parent's for one person.
        QSet<QString> gelesen;
        for (int familienstand : {1, 0}) {
            ProjektIndex::resetAll();
            Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
            for (const Ort& o : orte) {
                const QString pfad = o.element + QLatin1Char('\\') + o.field->name;
                fall->setValueAt(pfad, wert(*o.field));
                QVERIFY2(!fall->value(pfad).isEmpty(), qPrintable(pfad));
            }
            fall->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(familienstand));
            gelesen += TVezave::gelesen(fall, jahr);
        }
        QStringList stumm;
        for (const Ort& o : orte)
            if (o.field->notUsed.isEmpty() && !gelesen.contains(o.field->name))
                stumm << QStringLiteral("%1 (%2, Zeile %3)").arg(o.field->name, o.element).arg(o.field->line);
        stumm.removeDuplicates();
        QVERIFY2(stumm.isEmpty(), qPrintable(QStringLiteral("Weder gelesen noch mit <unused>: ") + stumm.join(QStringLiteral(", "))));
        // The list is the reader's own: a field nobody defines is not in it, a field it reads is.
        QVERIFY(gelesen.contains(QStringLiteral("ea1_Bruttoarbeitslohn")));
        QVERIFY(!gelesen.contains(QStringLiteral("aa1_Beruf")));
    }
};

QTEST_MAIN(TestEstFormfelder)
#include "tst_estformfelder.moc"
