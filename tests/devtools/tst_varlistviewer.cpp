// The developer viewer of the case's variable lists and its older HTML dialog: the sections and
// their entries, one set per opening, a closed case, a failing model task, the records' lists,
// the lookups of getVariables and the kinds of the older dialog.
#include "mainapp/rsdromainwindow.h"
#include "devtools/varlistdialogvezave.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/project.h"
#include "kcore20/text/stringhelper.h"
#include "kgui20/dialogs/varlisthtmldlg.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QShortcut>
#include <QtTest>
#include <stdexcept>

using QOR::VarlistDialogVezave;

namespace {
// Sets the active case's current computation: partial computations at the given positions.
TVezave* setComputation(const QList<int>& partials, bool neujahr = false)
{
    auto* t = new TVezave(2020);
    t->set(QStringLiteral("zvE"), DatenTyp(40000));
    for (int i : partials) {
        auto* p = new TVezave(2020);
        p->set(QStringLiteral("Teil"), DatenTyp(i));
        t->setVariante(i, p);
    }
    if (neujahr)
        t->setNeujahr(new TVezave(2021));
    ZeigeVezave* holder = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    holder->setVezave(t);
    holder->setBerechnungNoetig(false);
    return t;
}

// "title: entry|entry" per section of the viewer.
QStringList viewerSections()
{
    QStringList out;
    VarlistDialogVezave* v = VarlistDialogVezave::instance();
    if (!v)
        return out;
    for (int i = 0; i < v->sectionCount(); ++i) {
        QStringList names;
        for (const auto& e : v->sectionModel(i)->entries())
            names << e.name;
        out << v->sectionTitle(i) + QStringLiteral(": ") + names.join(QLatin1Char('|'));
    }
    return out;
}

QStringList sectionEntries(const QString& title)
{
    for (const QString& s : viewerSections())
        if (s.startsWith(title + QStringLiteral(": ")))
            return s.mid(title.size() + 2).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return {};
}

VarlistHtmlDlg* olderDialog(QWidget* w)
{
    const auto found = w->findChildren<VarlistHtmlDlg*>();
    return found.isEmpty() ? nullptr : found.last();
}

DatenBase* addNotice(DatenBase* list, const zDate& date, const QString& value)
{
    ElsterAPI::Error error;
    const auto data = ElsterAPI::VezavebescheidData::fromString(
        QStringLiteral("StNr=123\nZeitstempel=2021-05-04T10:00:00\nESt=%1\n").arg(value), error);
    DatenBase* e = ElsterBDSListe_::appendBescheid(list, ElsterAPI::Vezavebescheid(data), ElsterAPI::VezavebescheidPDF());
    e->setValue(QLatin1String(ElsterBDS::Bescheiddatum), DatenTyp(date));
    return e;
}

QOR::VarlistDialogModel* failingFactory(const VarlistDialogVezave::SectionData& section)
{
    if (section.name() == QStringLiteral("Dialogdaten"))
        throw std::runtime_error("kaputt");
    return VarlistDialogVezave::createModel(section);
}
} // namespace

class TestVarlistViewer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        rs_setAnyTest(true);
        QOR::global::rs_setTestFlags(0);
        testkit::freshIncomeTaxCase();
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseNewVarlistDlg"), QStringLiteral("Private"), 0);
    }
    void cleanup()
    {
        delete VarlistDialogVezave::instance();
        VarlistDialogVezave::setModelFactory(nullptr);
        QOR::Project::setCurrentModi(ProgramMode::EST);
        rs_setAnyTest(true);
    }

    // Shapes of the current computation and the entries of its section.
    void computationSection_data()
    {
        QTest::addColumn<QList<int>>("partials");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("none") << QList<int>{} << QStringList{"Aktuelles Jahr"};
        QTest::newRow("0 and 2") << QList<int>{0, 2}
                                 << QStringList{"Steuerberechnung - MultiVezavePtr[0]", "Steuerberechnung - MultiVezavePtr[2]"};
        QTest::newRow("only 3") << QList<int>{3} << QStringList{"Aktuelles Jahr", "Steuerberechnung - MultiVezavePtr[3]"};
    }
    void computationSection()
    {
        QFETCH(QList<int>, partials);
        QFETCH(QStringList, entries);
        testkit::TempHome home;
        rsDroMainWindow w;
        setComputation(partials, true);
        QVERIFY(QMetaObject::invokeMethod(&w, "showVarListDlg"));
        QCOMPARE(sectionEntries(QStringLiteral("Steuerberechnung - Aktuelles Jahr")), entries);
        QCOMPARE(sectionEntries(QStringLiteral("Steuerberechnung - Neujahr")), QStringList{"Neujahr"});
        QCOMPARE(sectionEntries(QStringLiteral("Dialogdaten")), QStringList{"Dialogdaten"});
        // No wage-tax section outside its mode, no previous year without its computation.
        QVERIFY(sectionEntries(QStringLiteral("Lohnsteuerberechnung")).isEmpty());
        QVERIFY(sectionEntries(QStringLiteral("Vorjahres-Steuerberechnung")).isEmpty());
        QVERIFY(VarlistDialogVezave::instance()->isVisible());
    }

    void logbookModeHasNoCaseData()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QOR::Project::setCurrentModi(ProgramMode::FAHRTENBUCH);
        w.showVarListDlg();
        QCOMPARE(viewerSections().filter(QStringLiteral("Dialogdaten")), QStringList());
        QCOMPARE(viewerSections().filter(QStringLiteral("Steuerberechnung")), QStringList());
    }

    // Every opening replaces the sections; a closed case takes its sections with it.
    void reopenAndCloseCase()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        setComputation({});
        w.showVarListDlg();
        VarlistDialogVezave* first = VarlistDialogVezave::instance();
        const QStringList once = viewerSections();
        QVERIFY(!once.isEmpty());
        w.showVarListDlg();
        QCOMPARE(VarlistDialogVezave::instance(), first);
        QCOMPARE(viewerSections(), once);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(first->sectionCount(), 0);
        QVERIFY(first->isVisible());
    }

    // A task that throws leaves its section empty and logged; the others are there.
    void failingTask()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        setComputation({});
        VarlistDialogVezave::setModelFactory(failingFactory);
        w.showVarListDlg();
        VarlistDialogVezave* v = VarlistDialogVezave::instance();
        int dialogdaten = -1;
        for (int i = 0; i < v->sectionCount(); ++i)
            if (v->sectionTitle(i) == QStringLiteral("Dialogdaten"))
                dialogdaten = i;
        QVERIFY(dialogdaten >= 0);
        QCOMPARE(v->sectionModel(dialogdaten)->rowCount(), 0);
        QCOMPARE(sectionEntries(QStringLiteral("Steuerberechnung - Aktuelles Jahr")), QStringList{"Aktuelles Jahr"});
        QVERIFY(!testkit::logLines().filter(QStringLiteral("\"Dialogdaten\" konnte nicht erstellt werden: kaputt")).isEmpty());
        for (int i = 0; i < v->sectionCount(); ++i)
            QCOMPARE(v->sectionModel(i)->thread(), v->thread());
    }

    void progressSteps()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        // Without a viewer yet the build still counts every step: one before each wait, one
        // after the last and one per section.
        const int before = w.progress().steps;
        VarlistDialogVezave::buildVarlistSections(&w);
        QCOMPARE(w.progress().steps - before, 19);
        QCOMPARE(w.progress().maximum, 19);
        QCOMPARE(w.progress().title, QStringLiteral("Erstelle Varlisten-Dialog"));
        QVERIFY(!w.progress().running);
    }

    // getVariables finds its list again from the case.
    void variablesFoundAgain()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        TVezave* t = setComputation({1});
        w.showVarListDlg();
        VarlistDialogVezave* v = VarlistDialogVezave::instance();
        QVERIFY(v->getVariables(QString(), QOR::VarlistVezave, -1).contains(QStringLiteral("zvE")));
        QVERIFY(v->getVariables(QString(), QOR::VarlistVezave, 5).contains(QStringLiteral("zvE")));
        QVERIFY(v->getVariables(QString(), QOR::VarlistVezave, 1).contains(QStringLiteral("Teil")));
        // A changed value is read anew, not from the first reading.
        t->set(QStringLiteral("zvE"), DatenTyp(50000));
        QCOMPARE(v->getVariables(QString(), QOR::VarlistVezave, -1).value(QStringLiteral("zvE")).value, DatenTyp(50000).getText());
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB(QStringLiteral("Aa_[M]"))->setValue(QStringLiteral("x"), DatenTyp("y"));
        QCOMPARE(v->getVariables(QStringLiteral("Aa_[M]"), QOR::VarlistFall, -1).value(QStringLiteral("x")).value, QStringLiteral("y"));
        // A name that is no nested list: the base answers from the section's reading (nothing here).
        QVERIFY(v->getVariables(QStringLiteral("zvE"), QOR::VarlistVezave, -1).isEmpty());
    }

    void noticesAndFilings()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        Vezave* root = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        DatenBase* m = root->GetDB(QStringLiteral("Losst_[M]\\Bds0001_"));
        addNotice(m, zDate(2021, 5, 4), QStringLiteral("100"));
        addNotice(m, zDate(2021, 6, 1), QStringLiteral("200"));
        DatenBase* f = root->GetDB(QStringLiteral("Losst_[M]\\Bds0002_"));
        addNotice(f, zDate(2021, 6, 1), QStringLiteral("300"));
        root->Prt(true);
        AbgabeContainer container;
        container.addAbgabe(qorAbgabeDaten(qorAbgabeDaten::Ausdruck, QorServices::BesitzerStpfl, zDateTime(QDateTime(QDate(2021, 3, 2), QTime(9, 0)))));
        container.addAbgabe(qorAbgabeDaten(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerBeide, zDateTime(QDateTime(QDate(2021, 3, 1), QTime(9, 0)))));
        container.addAbgabeVorjahr(qorAbgabeDaten(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl, zDateTime(QDateTime(QDate(2020, 3, 1), QTime(9, 0)))));
        root->Prt()->setKXAStatus(false, QorServices::BesitzerEhegatte, QOR::KXADatenEntry::Versendet);
        w.showVarListDlg();
        QCOMPARE(sectionEntries(QStringLiteral("Steuerbescheide")),
                 (QStringList{"Steuerbescheid[Mann, 0]  ", "Steuerbescheid[Mann, 1]  (ausgewählt)", "Steuerbescheid[Frau, 0]  "}));
        const QStringList abgaben = sectionEntries(QStringLiteral("Abgaben"));
        QCOMPARE(abgaben.size(), 5);
        QCOMPARE(abgaben[0], QStringLiteral("KXA-Daten-JSON (%1)").arg(QorServices::Besitzer::toString(QorServices::BesitzerEhegatte)));
        QVERIFY(abgaben[1].startsWith(QStringLiteral("1. ELSTER-Abgabe (")));
        QVERIFY(abgaben[2].startsWith(QStringLiteral("2. Ausdruck (")));
        QVERIFY(abgaben[3].startsWith(QStringLiteral("Vorjahr Abgabe ELSTER-Abgabe (")));
        QCOMPARE(abgaben[4], QStringLiteral("DocumentContainer ist leer"));
        // The filing's own list is shown; the store's list holds only its status.
        VarlistDialogVezave* v = VarlistDialogVezave::instance();
        for (int i = 0; i < v->sectionCount(); ++i)
            if (v->sectionTitle(i) == QStringLiteral("Abgaben")) {
                QCOMPARE(v->sectionModel(i)->variables(4).keys(), QStringList{"Status"});
                QVERIFY(v->sectionModel(i)->variables(1).contains(QStringLiteral("abg_Vorgang")));
            }
    }

    // The data part the return would transmit: one entry per data element, with its filed values.
    void ericDataContainer()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        Vezave* root = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        root->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp(QStringLiteral("Erika")));
        root->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Name"), DatenTyp(QStringLiteral("Muster")));
        root->setValueAt(QStringLiteral("Aa_[M]\\Aa0006_\\aa6_Vorname"), DatenTyp(QStringLiteral("Max")));
        w.showVarListDlg();
        const QStringList entries = sectionEntries(QStringLiteral("ERiCDataContainer"));
        QVERIFY2(entries.contains(QStringLiteral("ERiCDataContainer - Aa_[M]\\Aa0001_")), qPrintable(entries.join('|')));
        QVERIFY(entries.contains(QStringLiteral("ERiCDataContainer - Aa_[M]\\Aa0006_")));
        VarlistDialogVezave* v = VarlistDialogVezave::instance();
        for (int i = 0; i < v->sectionCount(); ++i)
            if (v->sectionTitle(i) == QStringLiteral("ERiCDataContainer")) {
                // Each value under its field's name, with the form's key where it has one ("aa1_Name (Kz ...)").
                QMap<QString, QString> person;
                const auto vars = v->sectionModel(i)->variables(entries.indexOf(QStringLiteral("ERiCDataContainer - Aa_[M]\\Aa0001_")));
                for (auto it = vars.constBegin(); it != vars.constEnd(); ++it)
                    person.insert(it.key().section(QLatin1Char(' '), 0, 0), it.value().value);
                QCOMPARE(person.value(QStringLiteral("aa1_Vorname")), QStringLiteral("Erika"));
                QCOMPARE(person.value(QStringLiteral("aa1_Name")), QStringLiteral("Muster"));
                QVERIFY(!person.contains(QStringLiteral("aa6_Vorname")));
            }
    }

    // Every retrieval counts, the empty one too; each receipt gives eight variables.
    void vastSection()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QList<qorVaStBeleg> four;
        for (int i = 0; i < 4; ++i) {
            qorVaStBeleg b(QStringLiteral("VaSt_LStB"));
            b.setVezaveIdNr(QStringLiteral("111"));
            b.setHashvalue(QString::number(i));
            four << b;
        }
        Prt_* prt = GetVezavePtrGlobal(ProjektIndex::activeIndex())->Prt(true);
        prt->setVastDataList({qorVaStDaten::withBelege({}, 0), qorVaStDaten::withBelege(four, 0),
                              qorVaStDaten::withBelege({four.first()}, 1)});
        w.showVarListDlg();
        QCOMPARE(sectionEntries(QStringLiteral("VaSt-Belege")),
                 (QStringList{"VaSt 2. Datenübernahme 4 Belege heruntergeladen", "VaSt 3. Datenübernahme 1 Belege heruntergeladen"}));
        VarlistDialogVezave* v = VarlistDialogVezave::instance();
        for (int i = 0; i < v->sectionCount(); ++i)
            if (v->sectionTitle(i) == QStringLiteral("VaSt-Belege")) {
                QCOMPARE(v->sectionModel(i)->variables(0).size(), 32);
                QCOMPARE(v->sectionModel(i)->variables(0).value(QStringLiteral("VaSt_LStB 111 3 Hashwert")).value, QStringLiteral("2"));
            }
    }

    void noticeText()
    {
        QCOMPARE(VarlistRecords::noticeText(QStringLiteral("a\r\nb\nc\r\n")), QStringLiteral("a\r\nb<br>c\r\n"));
    }

    void shortcutsNeedTestFlags()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseNewVarlistDlg"), QStringLiteral("Private"), 1);
        w.showVezaveberechnungVarListDlg();
        w.showGetVezavePtrVarListDlg();
        QVERIFY(!VarlistDialogVezave::instance());
        QOR::global::rs_setTestFlags(1);
        bool found = false;
        for (QShortcut* sc : w.findChildren<QShortcut*>())
            if (sc->key() == QKeySequence(QStringLiteral("Ctrl+Alt+S")) && sc->context() == Qt::ApplicationShortcut) {
                found = true;
                emit sc->activated();
            }
        QVERIFY(found);
        QVERIFY(VarlistDialogVezave::instance());
        QOR::global::rs_setTestFlags(0);
    }

    void refusedOutsideDeveloperMode()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        rs_setAnyTest(false);
        testkit::InteractionScript script;
        QVERIFY(QMetaObject::invokeMethod(&w, "showVarListDlg"));
        QVERIFY(QMetaObject::invokeMethod(&w, "showVarListDlg", Q_ARG(int, 12)));
        QVERIFY(!VarlistDialogVezave::instance());
        QVERIFY(!olderDialog(&w));
        QVERIFY(script.asked().isEmpty());
        QCOMPARE(testkit::logLines().filter(QStringLiteral("abgelehnt")).size(), 2);
    }

    // The older dialog: roots per kind, or the error box.
    void olderKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("roots");
        const QStringList none;
        QTest::newRow("1") << 1 << QStringList{"Aktuelles Jahr MultiVezavePtr[1]"};
        QTest::newRow("3 missing") << 3 << none;
        QTest::newRow("7 no previous year") << 7 << none;
        QTest::newRow("10") << 10 << QStringList{"GetVezavePtr"};
        QTest::newRow("11") << 11 << QStringList{"Aktuelles Jahr Steuerberechnung"};
        QTest::newRow("13 no previous year") << 13 << none;
        QTest::newRow("14") << 14 << none;
        QTest::newRow("-1") << -1 << none;
        QTest::newRow("12") << 12
                            << QStringList{"GetVezavePtr", "Aktuelles Jahr Steuerberechnung", "Aktuelles Jahr MultiVezavePtr[1]",
                                           "Neujahr Steuerberechnung", "DocumentContainer ist leer"};
    }
    void olderKinds()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, roots);
        testkit::TempHome home;
        rsDroMainWindow w;
        setComputation({1}, true);
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->Prt(true);
        testkit::InteractionScript script;
        script.answerButton(0);
        w.showVarListDlg(kind);
        VarlistHtmlDlg* d = olderDialog(&w);
        if (roots.isEmpty()) {
            QVERIFY(!d);
            QCOMPARE(script.asked().size(), 1);
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            QCOMPARE(script.last().text, QStringLiteral("Der gewünschte VezavePtr existiert in diesem Fall nicht."));
            return;
        }
        QVERIFY(d);
        QVERIFY(script.asked().isEmpty());
        QStringList shown;
        const QString html = d->html();
        for (int at = html.indexOf(QStringLiteral("<h3>")); at >= 0; at = html.indexOf(QStringLiteral("<h3>"), at + 1))
            shown << html.mid(at + 4, html.indexOf(QStringLiteral("</h3>"), at) - at - 4);
        QCOMPARE(shown, roots);
    }

    void olderDialogOnceAndNewViewer()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        setComputation({});
        w.showVarListDlg(11);
        w.showVarListDlg(11);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.findChildren<VarlistHtmlDlg*>().size(), 1);
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseNewVarlistDlg"), QStringLiteral("Private"), 1);
        testkit::InteractionScript script;
        w.showVarListDlg(14);
        QVERIFY(script.asked().isEmpty());
        QVERIFY(VarlistDialogVezave::instance());
    }

    void olderDocumentSizes()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        const ProjektIndex index = ProjektIndex::activeIndex();
        GetVezavePtrGlobal(index)->Prt(true);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(QByteArray(1000, 'a'));
        file.close();
        QString id;
        {
            std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
            QVERIFY(store->appendFile(file.fileName(), QStringLiteral("beleg.pdf"), id));
        }
        w.showVarListDlg(12);
        VarlistHtmlDlg* d = olderDialog(&w);
        QVERIFY(d);
        const QString expected = QStringLiteral("beleg.pdf (1000 Bytes) (compressed: %1)")
                                     .arg(QOR::global::getByteUnitString(qCompress(QByteArray(1000, 'a'), -1).size()));
        QVERIFY2(d->html().contains(expected.toHtmlEscaped()), qPrintable(d->html()));
        QVERIFY(d->html().contains(QStringLiteral("<h3>DocumentContainer</h3>")));
        QVERIFY(d->html().contains(QStringLiteral("Project UUID")));
    }
};

QTEST_MAIN(TestVarlistViewer)
#include "tst_varlistviewer.moc"
