// The send report of a filing list of 1,000 records with 200 KB report pages: ms from the
// slot's call to the preview (the last record of kind 1 is shown); and the sample-letter
// export of 500 letters of 20 rows, 300 documents and 200 videos (letters per second).
#include "mainapp/rsdromainwindow.h"
#include "mainapp/modes/venomodi.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/elster/rsfallinfoxml.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dataview/formviewer.h"
#include "kgui20/documents/rsmsoffice.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // figures reach a pipe line by line
    QApplication app(argc, argv);
    testkit::TempHome home;
    QOR::Project::setCurrentModi(0x1);
    rs_neuesProjekt(ProjektIndex::activeIndex());
    rsDroMainWindow window;

    const int records = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString page = QStringLiteral("{\\rtf1 \\b Art der Erklärung\\b0 \\line Einkommensteuer\\line ")
                         + QString(200 * 1024, QLatin1Char('x')) + QStringLiteral("}");
    const QString encoded = RSFallInfoXml::toEncoded(page);
    QStringList list;
    for (int i = 0; i < records; ++i)
        list << QStringLiteral("a,b,c,d,%1,f,g,h,i,j,k,Name,m,%2").arg(encoded).arg(i % 3 == 0 ? 1 : 2);
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseNewPrintViewer"), QString(), true);
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AbgabeAbgabeliste"), QStringLiteral("FileProperties"),
                                                     list.join(QLatin1Char('#')));
    QElapsedTimer t;
    t.start();
    QMetaObject::invokeMethod(&window, "showElsterSendeberichtVorjahr", Q_ARG(int, -1));
    std::printf("send report: %d records of %d KB pages, %lld ms to the preview (%d page)\n", records, 200,
                static_cast<long long>(t.elapsed()), QOR::FormViewer::shown().value(0).pages.size());

    // Export fixture.
    const QString exe = home.path() + QStringLiteral("/programm");
    QDir().mkpath(exe + QStringLiteral("/dokumente"));
    QDir().mkpath(exe + QStringLiteral("/zusatz"));
    QOR_ApplicationDirectories::setExecutableDir(exe);
    QOR_DevDirectories::setWDir(exe);
    QMap<QString, QByteArray> parts;
    parts.insert(QStringLiteral("word/document.xml"),
                 "<w:document><w:body><w:p><w:r><w:t>[MusterBriefText]</w:t></w:r></w:p></w:body></w:document>");
    QFile tpl(exe + QStringLiteral("/zusatz/BriefbogenWeb.docx"));
    tpl.open(QIODevice::WriteOnly);
    tpl.write(rsMSOffice::writeZip(parts));
    tpl.close();
    VenoModi::writeDatabaseSlots();   // the edition's slot table (slot 8: the main database)
    QSqlDatabase* db = GetDBConnect_Ptr(8);
    if (!db) {
        std::printf("export: main database not available\n");
        return 1;
    }
    db->transaction();
    QSqlQuery q(*db);
    for (const char* t : {"MBriefe", "Musterbriefe", "MBDokumente", "Videos"})
        q.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    for (int l = 0; l < 500; ++l) {
        q.prepare("INSERT INTO MBriefe (Id, Beschreibung, Lebenssachverhalt, Art, RangLebenssachverhalt, Teaser) VALUES (?, ?, ?, ?, ?, 'T')");
        q.addBindValue(1000 + l);
        q.addBindValue(QStringLiteral("Brief %1").arg(l));
        q.addBindValue(1 + l % 10);
        q.addBindValue(l % 3);
        q.addBindValue(l);
        q.exec();
        for (int r = 0; r < 20; ++r) {
            q.prepare("INSERT INTO Musterbriefe (Id, Nr, Brief, Condition) VALUES (?, ?, ?, '')");
            q.addBindValue(1000 + l);
            q.addBindValue(r);
            q.addBindValue(r == 0 ? QStringLiteral("$INCLUDE(100)") : QStringLiteral("Zeile %1 mit [Platzhalter]").arg(r));
            q.exec();
        }
    }
    for (int d = 0; d < 300; ++d) {
        q.prepare("INSERT INTO MBDokumente VALUES (?, 2, 0, ?, 'Dokument', 'T')");
        q.addBindValue(QStringLiteral("dok%1.pdf").arg(d));
        q.addBindValue(d);
        q.exec();
    }
    for (int v = 0; v < 200; ++v) {
        q.prepare("INSERT INTO Videos VALUES (?, 5, 0, ?, 'Video', 'B', 'v.mp4', 1, 'yt', 'V')");
        q.addBindValue(QString::number(2000 + v));
        q.addBindValue(v);
        q.exec();
    }
    db->commit();
    t.restart();
    window.exportMBVD();
    const double s = t.elapsed() / 1000.0;
    std::printf("export: 500 letters of 20 rows, 300 documents, 200 videos in %.2f s (%.0f letters/s)\n", s,
                s > 0 ? 500 / s : 0.0);
    return 0;
}
