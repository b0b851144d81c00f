/*
 * Drives the booking import of a real main window from start to finish: a CSV file is written into
 * a temporary home, scripted answers take the place of the user, and the outcome is read back
 * through the banking plugin. init() creates the home, resets the program and builds the window in
 * that order, and cleanup() takes them down again so that no bookings carry over. Tests that look
 * at backups first save the case with savedCase(), because backups are looked up by the case
 * file's path.
 */
#include "mainapp/buchungsimport.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/backuphandlers.h"
#include "kcore20/dateifabrik.h"
#include "kcore20/project.h"
#include "kcore20/projektindex.h"
#include "kcore20/vezave.h"
#include "kgui20/lockfile.h"
#include "kimp20/csvwizzarddlg.h"
#include "services/finance/core/orvikbankingautokategorization.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
const QByteArray Header = "Datum;Betrag;Empfänger/Auftraggeber;Verwendungszweck;IBAN;BIC\n";
// German notation: the dot groups thousands and the comma starts the cents. The first purpose is
// quoted because it holds the delimiter itself, and the last record leaves the two bank fields
// empty but keeps their delimiters, since a record needs all six fields.
const QByteArray Good = Header + "02.01.2020;-1.234,56;Stadtwerke;\"Strom; Januar\";DE02120300000000202051;BYLADEM1001\n"
                                 "15.01.2020;2.500,00;Arbeitgeber GmbH;Gehalt Januar;DE02500105170137075030;INGDDEFFXXX\n"
                                 "20.01.2020;-12,90;Buchhandlung;Fachbuch;;\n";
QOR::OrvikBankingPlugin* plugin()
{
    return QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0));
}
// Gives -1 without a plugin, so a test that expects 0 bookings cannot pass just because the plugin
// is missing.
int bookings() { return plugin() ? plugin()->getBookings(false).size() : -1; }
} // namespace

class TstBuchungsimport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // Declared after m_home, so it would be destroyed before it even without the explicit resets
    // in cleanup().
    std::unique_ptr<rsDroMainWindow> m_win;

    // Gives the path only if the file opened and took all bytes, otherwise an empty string. The
    // local QFile is closed on return, so the data is on disk before the import reads it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_home->path() + "/" + name;
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
    }
    // The open case, saved under a name.
    QString savedCase()
    {
        const QString path = m_home->path() + "/fall.tl20";
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Max"));
        if (DateiFabrik::save(path, ProjektIndex::activeIndex(), true) != 0)
            return QString();
        // Only now does the window carry the case's name; unsavedCaseIsNotSaved() skips this
        // helper and finds getFName() empty.
        m_win->setFName(path);
        return path;
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1 | 0x200);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
    }
    void cleanup()
    {
        // The global pointer is cleared while the window still exists, since it would dangle after
        // m_win.reset(). The home goes last, after the lock file and the window.
        rs_setCommonMainWindow(nullptr);
        LockFile::cleanUpLockFile();
        m_win.reset();
        m_home.reset();
    }

    // A bank export is read, categorised, stored after a labelled backup, and kept with the case.
    void csvImportEndToEnd()
    {
        const QString csv = write("konto.csv", Good);
        const QString caseFile = savedCase();
        QVERIFY(!caseFile.isEmpty());
        testkit::InteractionScript s;
        // Answers are used in the order of the questions: first the file path, then button 0 of
        // the closing message, which is therefore asked().at(1).
        s.answerText(csv).answerButton(0);
        m_win->importFromOtherPrograms(1355);
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), 2);
        QVERIFY(s.asked().at(1).title.startsWith("Buchungen"));
        QCOMPARE(bookings(), 3);

        // Categories are the engine's proposals for exactly these bookings.
        QList<QOR::BoxItem> read;
        QOR::BookingAccount account;
        // Reads the same file again outside the window, to get the bookings the engine is asked
        // about. Amounts are in cents: -1.234,56 becomes -123456.
        QVERIFY(CSVWizzardDlg::readFile(csv, read, account, nullptr));
        QCOMPARE(read.at(0).getAmount().getCent(), -123456LL);
        QCOMPARE(read.at(0).getPurpose().join(" "), QStringLiteral("Strom; Januar"));
        const QList<QOR::BoxItem> proposed = OrvikBankingAutokategorization::doAutokategorization(read);
        const QList<QOR::Booking> stored = plugin()->getBookings(false);
        // Matched by ID rather than position, so the order in the store does not matter; the
        // failing ID is printed.
        for (const QOR::BoxItem& p : proposed) {
            bool found = false;
            for (const QOR::Booking& b : stored)
                found = found || (b.toBoxItem().getID() == p.getID() && b.getCategory() == p.getCategory());
            QVERIFY2(found, qPrintable(p.getID()));
        }

        bool labelled = false;
        for (const QOR::BackupHandlers::Entry& e : QOR::BackupHandlers::backups(caseFile))
            labelled = labelled || (e.mode == 0x10 && e.label == QLatin1String("vor-CSV-Import"));   // "_" is kept as "-" in names
        QVERIFY(labelled);

        // Saved and loaded again, the bookings are still there; a second import updates them.
        QCOMPARE(DateiFabrik::save(caseFile, ProjektIndex::activeIndex(), true), DB_ERROR(0));
        // After loading, the count shows what travelled through the file, not what the import left
        // in memory.
        QCOMPARE(QOR::global::rs_ladenDB(caseFile, ProjektIndex::activeIndex(), VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(bookings(), 3);
        // The same three records come in again and the count stays 3 instead of growing to 6.
        s.answerText(csv).answerButton(0);
        m_win->importFromOtherPrograms(1355);
        QCOMPARE(bookings(), 3);
    }

    // A damaged export is refused whole, naming the line: no backup, no booking.
    void damagedFileIsRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("bad date") << Header + "02.01.2020;-1,00;A;B;;\n31.02.2020;-1,00;A;B;;\n" << "Zeile 3";
        // A dot followed by two digits is not taken as a decimal point.
        QTest::newRow("bad amount") << Header + "02.01.2020;-1.00;A;B;;\n" << "Zeile 2";
        // Four delimiters make five fields where the header has six.
        QTest::newRow("wrong column count") << Header + "02.01.2020;-1,00;A;B;\n" << "Zeile 2";
        // The quote is still open when the file ends.
        QTest::newRow("cut-off record") << Header + "02.01.2020;-1,00;A;\"B" << "Zeile 2";
        QTest::newRow("no header") << QByteArray("02.01.2020;-1,00;A;B;;\n") << "Zeile 1";
    }
    void damagedFileIsRefusedWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        const QString csv = write("kaputt.csv", bytes);
        const QString caseFile = savedCase();
        testkit::InteractionScript s;
        s.answerText(csv).answerButton(0);
        m_win->importFromOtherPrograms(1355);
        QCOMPARE(s.asked().size(), 2);
        QCOMPARE(s.asked().at(1).title, QStringLiteral("Fehler"));
        QVERIFY2(s.asked().at(1).text.contains(line), qPrintable(s.asked().at(1).text));
        QCOMPARE(bookings(), 0);
        // No backup exists, so the refusal comes before the import touches the saved case.
        QVERIFY(QOR::BackupHandlers::backups(caseFile).isEmpty());
    }

    // A case never saved gets no save and no backup; the bookings are stored all the same.
    void unsavedCaseIsNotSaved()
    {
        const QString csv = write("konto.csv", Good);
        testkit::InteractionScript s;
        s.answerText(csv).answerButton(0);
        // Called directly, not through the window, to see the returned number of bookings.
        QCOMPARE(importBuchungen(m_win.get(), 1355), 3);
        QCOMPARE(s.asked().size(), 2);
        QCOMPARE(bookings(), 3);
        QVERIFY(m_win->getFName().isEmpty());
        QCOMPARE(importBuchungen(m_win.get(), 1362), 0);   // no such source
    }

    // The Fdx4 sources leave the account property at "0", whatever happens.
    void fdxSourcesResetTheProperty()
    {
        // Starts from 7, so the 0 found afterwards must have been written by the call.
        m_win->setProperty("BankverbindungID4KalvuntImport", "7");
        testkit::InteractionScript s;
        s.answerButton(0);
        importBuchungen(m_win.get(), 1360);
        QCOMPARE(m_win->property("BankverbindungID4KalvuntImport").toString(), QStringLiteral("0"));
    }
};

QTEST_MAIN(TstBuchungsimport)
#include "tst_buchungsimport.moc"
