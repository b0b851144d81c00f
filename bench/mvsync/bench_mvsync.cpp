// The client-data synchronisation of a case editor: 400 map rows over the elements of the
// income-tax mode, every row differing. Prints the milliseconds of the comparison (the
// difference table) and of taking all ticked rows into the case, median of 7 runs each.
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvdlg.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int RowsPerElement = 200;
const char* const Elements[] = {"Aa0001_", "Aa0006_"};

bool writeDatabase(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    QSqlQuery q(db);
    q.exec("CREATE TABLE MandantenFelder (PRODUKTJAHR_AB INTEGER, PRODUKTJAHR_BIS INTEGER, dlgname TEXT, variante TEXT, "
           "dlgfeldname TEXT, dbfeldname TEXT, bezeichnung TEXT, typ TEXT)");
    QStringList columns{QStringLiteral("MandantNr INTEGER")};
    db.transaction();
    for (const char* e : Elements)
        for (int i = 0; i < RowsPerElement; ++i) {
            q.prepare("INSERT INTO MandantenFelder VALUES (0, 0, ?, '0', ?, ?, ?, '')");
            const QString field = QStringLiteral("f%1_%2").arg(QLatin1String(e).left(6)).arg(i);
            q.addBindValue(QLatin1String(e));
            q.addBindValue(field);
            q.addBindValue(QStringLiteral("c_") + field);
            q.addBindValue(QStringLiteral("Feld %1").arg(field));
            q.exec();
            columns << QStringLiteral("c_%1 TEXT").arg(field);
        }
    q.exec(QStringLiteral("CREATE TABLE PersData (%1)").arg(columns.join(',')));
    QStringList values{QStringLiteral("4711")};
    for (int i = 1; i < columns.size(); ++i)
        values << QStringLiteral("'Mandant %1'").arg(i);
    q.exec(QStringLiteral("INSERT INTO PersData VALUES (%1)").arg(values.join(',')));
    q.exec("CREATE TABLE Mandanten (MandantNr INTEGER, Nummer TEXT)");
    q.exec("CREATE TABLE FallAngaben (MandantNr INTEGER, FallNr INTEGER)");
    db.commit();
    db.close();
    return true;
}

void fillCase()
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    for (const char* e : Elements) {
        DatenBase* element = v->GetDB(QStringLiteral("Aa_[M]\\") + QLatin1String(e));
        for (int i = 0; i < RowsPerElement; ++i)
            element->setValue(QStringLiteral("f%1_%2").arg(QLatin1String(e).left(6)).arg(i), DatenTyp(QStringLiteral("Fall")));
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rs_setAnyTest(true);
    testkit::TempHome home;
    testkit::resetProgram(0x1);
    if (!writeDatabase(home.path() + "/Mandanten.sqlite")) {
        std::fprintf(stderr, "client database not written\n");
        return 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    rs_getTellumarParameterPtr()->setMVMode(1);
    mvSetReceivedClient(QString(), 4711, 1, 2020, home.path());
    std::vector<double> compare, apply;
    int rows = 0;
    for (int run = 0; run < 7; ++run) {
        rs_neuesProjekt(ProjektIndex::activeIndex());
        fillCase();
        QTableWidget table(0, 4);
        const int year = 2020;
        QElapsedTimer t;
        t.start();
        rows = mvSynchronizeCase(MVSync_compare, MVSync_fromMV, 1, &table, &year, ProjektIndex::activeIndex());
        compare.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        mvSynchronizeCase(MVSync_updateFileData, MVSync_fromMV, 1, &table, &year, ProjektIndex::activeIndex());
        apply.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("map rows: %d, differing rows: %d\n", 2 * RowsPerElement, rows);
    std::printf("compare: %.1f ms (median of 7)\n", median(compare));
    std::printf("apply all ticked: %.1f ms (median of 7)\n", median(apply));
    return 0;
}
