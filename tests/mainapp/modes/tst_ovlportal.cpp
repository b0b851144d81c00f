/*
 * Checks the fee base document and the portal login that the main window offers. Case values are
 * set directly, the window method or command is called, and the result is read from the list of
 * shown documents, from a preview window or from the recorded questions. The RTF text is cut into
 * table rows by rows(), so that order, amounts and background colours can be compared row by row.
 * Shown documents and preview windows can outlive a test and are removed in init and cleanup.
 */
#include "mainapp/rsdromainwindow.h"
#include "vezave/ovlwebportal.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/dataview/formviewer.h"
#include "testkit/testkit.h"
#include <QRegularExpression>
#include <QtTest>

namespace {
// Takes the German notation, with a point for thousands and a comma for decimals: "1.200,50" is
// 1200.50.
DatenTyp euro(const char* text) { return DatenTyp(EuroType::fromString(QString::fromLatin1(text))); }

// The table rows of an RTF page: each row's cells' text and the colour index of its background (0 none).
struct Row
{
    QString text;
    int background;
};
// Cuts the page at each row end. The text behind the last row has no \trowd and is skipped.
// Splitting at \row doesn't break \trowd apart, because there the backslash is followed by a t.
QList<Row> rows(const QString& rtf)
{
    QList<Row> out;
    for (const QString& r : rtf.split(QStringLiteral("\\row"))) {
        const int at = r.indexOf(QStringLiteral("\\trowd"));
        if (at < 0)
            continue;
        const QString row = r.mid(at);
        // After C++ escaping the pattern looks for a backslash, clcbpat and digits, so \clcbpat3
        // gives 3. Only the first match counts: the row's first coloured cell stands for the whole
        // row.
        static const QRegularExpression bg(QStringLiteral("\\\\clcbpat(\\d+)"));
        const QRegularExpressionMatch m = bg.match(row);
        out << Row{row, m.hasMatch() ? m.captured(1).toInt() : 0};
    }
    return out;
}
} // namespace

class TstOvlPortal : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1);
        m_win.reset(new rsDroMainWindow);
        QOR::FormViewer::clearShown();
    }
    void cleanup()
    {
        // The previews are top-level windows, found by object name. topLevelWidgets returns a list
        // of its own, so deleting a widget doesn't alter the list being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("rsFormularPreview"))
                delete w;
        m_win.reset();
        m_home.reset();
    }

    // Without income items only the note, no document.
    void noItemsOnlyTheNote()
    {
        testkit::InteractionScript s;
        // Answers the note by button index, here the first button.
        s.answerButton(0);
        m_win->bmgOVLWebPortal();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Hinweis"));
        QVERIFY(s.last().text.startsWith("In der Datei existieren keine relevanten Daten"));
        QVERIFY(QOR::FormViewer::shown().isEmpty());
    }

    // Three items: rows one and three striped, row two not, the sum row after them.
    void feeBaseDocumentIsStriped()
    {
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(1));
        v->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp("Max"));
        v->setValueAt("Ea_[M]\\Epa0001_\\epa1_Kapitalertraege[0]", euro("1.200,50"));
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", euro("40.000,00"));
        v->setValueAt("Ea_[F]\\Ea0001_\\ea1_Bruttoarbeitslohn", euro("12.000,00"));
        // Switched on just for this call and off again before the first check, so a failing check
        // can't leave the setting on for the next test.
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("UseNewPrintViewer", QString(), true);
        m_win->bmgOVLWebPortal();
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("UseNewPrintViewer", QString(), false);
        QCOMPARE(QOR::FormViewer::shown().size(), 1);
        const QOR::FormViewer::Shown shown = QOR::FormViewer::shown().first();
        QCOMPARE(shown.title, QStringLiteral("Bemessungsgrundlage für 2020"));
        QCOMPARE(shown.pages.size(), 1);
        QCOMPARE(shown.pages.first().titel(0), shown.title);
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString("GlobalPrintJobName", "Printer"), shown.title);
        const QString rtf = shown.pages.first().text();
        QVERIFY(rtf.contains("Erika"));
        const QList<Row> r = rows(rtf);
        QCOMPARE(r.size(), 5);   // header, three items, sum
        // The searched text stops before the umlaut, since RTF may write such letters as escapes.
        // The same goes for "Kapitalertr" below.
        QVERIFY(r.at(0).text.contains("Bemessungsgrundlage f"));
        QVERIFY(r.at(1).text.contains("Kapitalertr") && r.at(2).text.contains("Bruttoarbeitslohn"));
        QVERIFY(r.at(3).text.contains(rs_replaceMacroText("$EHEPARTNER") + ", Bruttoarbeitslohn"));
        // Rows 1 and 3 share one colour and row 2 has none, while header and sum share another
        // colour, so the sum row doesn't continue the stripes.
        QVERIFY(r.at(1).background != 0);
        QCOMPARE(r.at(2).background, 0);
        QCOMPARE(r.at(3).background, r.at(1).background);
        QVERIFY(r.at(0).background != 0 && r.at(0).background != r.at(1).background);
        QCOMPARE(r.at(4).background, r.at(0).background);
        QVERIFY(r.at(4).text.contains("Bemessungsgrundlage:"));
        // The sum of the three items: 1.200,50 + 40.000,00 + 12.000,00 = 53.200,50.
        QVERIFY2(r.at(4).text.contains("53.200,50"), qPrintable(r.at(4).text));
        QVERIFY(r.at(1).text.contains("1.200,50"));
    }

    // The older preview shows the document under its title.
    void olderPreviewWindow()
    {
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", euro("1.000,00"));
        m_win->bmgOVLWebPortal();
        // With "UseNewPrintViewer" off, the document appears in a window of its own, which has to
        // be searched for among the top-level widgets.
        rsFormularPreview* preview = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<rsFormularPreview*>(w))
                preview = p;
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Bemessungsgrundlage für 2020"));
        QCOMPARE(preview->pages().size(), 1);
        QCOMPARE(preview->getFormularApp()->property("isPrintPreview").toBool(), false);
    }

    // Both exchanges of the Start tab's Verband group begin with the portal login (cancelled
    // here: nothing else happens).
    void exchangesStartWithTheLogin()
    {
        // Setting up the case must not count as an unsaved change, as only the two login dialogs
        // are expected.
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->ClearSichernNoetig();
        testkit::InteractionScript s;
        // One answer for each exchange; both logins are closed without signing in.
        s.answerClose().answerClose();
        rsCommandEvt import(25620);
        m_win->command(&import);
        rsCommandEvt exportEvt(25621);
        m_win->command(&exportEvt);
        QCOMPARE(s.asked().size(), 2);
        for (const QorServices::Question& q : s.asked()) {
            QCOMPARE(q.kind, QorServices::Question::Dialog);
            QCOMPARE(q.title, QStringLiteral("OVL WebPortal"));
        }
        QCOMPARE(s.unexpected(), 0);
    }
};

QTEST_MAIN(TstOvlPortal)
#include "tst_ovlportal.moc"
