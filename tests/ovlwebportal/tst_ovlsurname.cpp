// The surname typed in the person view travels to the portal and back, against the fake component.
#include "dataviewinput.h"
#include "portalfixture.h"
#include "inc/repdef/repdefsp.h"
#include "kcore20/data/personenlist.h"
#include "kgui20/dataview/rsdataview.h"
#include "kgui20/mainwindow/rscentralwidget.h"
#include "kgui20/navigation/rsnaviview.h"
#include "mainapp/rsdromainwindow.h"
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace {
const QString kPerson = QStringLiteral("AA[M]\\AA0001");
const QString kWage = QStringLiteral("EA[M]\\EA0001");

std::function<void(QDialog*)> login()
{
    return [](QDialog* d) {
        d->findChild<QLineEdit*>("login")->setText("B");
        d->findChild<QLineEdit*>("password")->setText("p");
        d->accept();
    };
}
std::function<void(QDialog*)> bmg()
{
    return [](QDialog* d) {
        d->findChild<QDoubleSpinBox*>()->setValue(10);
        d->accept();
    };
}
// The import's difference dialog: ticks the rows of the tags given, records every tag.
std::function<void(QDialog*)> tick(QStringList* rows, const QStringList& tags)
{
    return [=](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>("rows");
        QVERIFY(table);
        for (int r = 0; r < table->rowCount(); ++r) {
            const QString tag = table->item(r, 0)->data(Qt::UserRole).toString();
            *rows << tag;
            if (tags.contains(tag))
                table->item(r, 0)->setCheckState(Qt::Checked);
        }
        d->accept();
    };
}
} // namespace

class TstOvlSurname : public QObject
{
    Q_OBJECT
    std::unique_ptr<PortalFixture> m_fx;
    std::unique_ptr<rsDroMainWindow> m_win;

    rsCentralWidget* central() const { return qobject_cast<rsCentralWidget*>(m_win->centralWidget()); }
    rsDataView* view() const { return central()->dataView(); }
    QString shown(const QString& field) const
    {
        const int row = view()->rowOf(field);
        return row < 0 ? QStringLiteral("<no row>") : view()->model()->index(row, 1).data().toString();
    }
    // Types text into the value cell of the field through its editor and presses Enter.
    void type(const QString& field, const QString& text) { QVERIFY(dataviewinput::type(view(), field, text)); }

private slots:
    void init()
    {
        m_fx.reset(new PortalFixture);
        QVERIFY(m_fx->installComponent());
        int n = 0;
        QVERIFY(repDefTable(n));
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        m_win->show();
        central()->updateCentralWidget();
    }
    void cleanup()
    {
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_fx.reset();
    }

    // Typed in the person view, sent as the member's surname; changed in the member store,
    // taken over by the import and shown in the person view again.
    void surnameTravelsBothWays()
    {
        PortalFixture::stammdaten();
        PortalFixture::set("Aa_[M]\\Aa0001_\\aa1_OVLWebPortalReferenzID", DatenTyp("ref-1"));
        QVERIFY(central()->naviView()->selectDlgPath(kPerson));
        const QString field = PersonenList::fieldName(0, QStringLiteral("Nachname"));
        type(field, QStringLiteral("Schmidt"));
        QCOMPARE(PN(ProjektIndex::activeIndex())->person(0).nachname, QStringLiteral("Schmidt"));
        PortalFixture::fall()->ClearSichernNoetig();   // saved

        m_fx->answer(1, "<MGListe/>");
        m_fx->answer(2, "<Antwort/>");
        m_fx->answer(3, "<Antwort><MGListe><MG><MGNr>900</MGNr></MG></MGListe></Antwort>");
        {
            testkit::InteractionScript s;
            s.answerDialog(login()).answerDialog(bmg()).answerButton("Ja").answerButton(0);
            QVERIFY(OvlWebPortal().exportToOvlWebPortal());
            QCOMPARE(s.unexpected(), 0);
        }
        QCOMPARE(m_fx->calls(), 3);
        QVERIFY2(QString::fromUtf8(m_fx->request(3)).contains("<NName><![CDATA[Schmidt]]></NName>"), m_fx->request(3).constData());

        // The member store now holds another surname for member 900.
        m_fx->answer(0, "<MGListe><MG><MGNr>900</MGNr><NName>Schmidt-Lange</NName><VName>Erika</VName></MG></MGListe>");
        QStringList rows;
        {
            testkit::InteractionScript s;
            s.answerDialog(login()).answerDialog(tick(&rows, {"NName"}));
            QVERIFY(OvlWebPortal().importFromOvlWebPortal());
            QCOMPARE(s.unexpected(), 0);
        }
        QVERIFY(rows.contains("NName"));
        QCOMPARE(PortalFixture::fall()->value("Aa_[M]\\Aa0001_\\" + field).getText(), QStringLiteral("Schmidt-Lange"));
        QVERIFY(central()->naviView()->selectDlgPath(kWage));
        QVERIFY(central()->naviView()->selectDlgPath(kPerson));
        QCOMPARE(shown(field), QStringLiteral("Schmidt-Lange"));
    }
};

QTEST_MAIN(TstOvlSurname)
#include "tst_ovlsurname.moc"
