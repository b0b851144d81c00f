// The sample-letter and video export on an SQLite fixture, and the assembly of a letter.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/modes/venomodi.h"
#include "mainapp/help/venomusterbrief.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/documents/rsmsoffice.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QDomDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
QSqlDatabase* db() { return GetDBConnect_Ptr(8); }

void exec(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(*db());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text() + QLatin1Char(' ') + sql));
}

void letterRow(int id, int nr, const QString& brief, const QString& condition = QString())
{
    exec(QStringLiteral("INSERT INTO Musterbriefe (Id, Nr, Brief, Condition) VALUES (?, ?, ?, ?)"), {id, nr, brief, condition});
}

QByteArray templateDocx()
{
    QMap<QString, QByteArray> parts;
    parts.insert(QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>");
    parts.insert(QStringLiteral("word/document.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                 "wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>Briefkopf</w:t></w:r></w:p><w:p><w:r><w:t>"
                 "[MusterBriefText]</w:t></w:r></w:p></w:body></w:document>");
    return rsMSOffice::writeZip(parts);
}

QDomDocument readXml(const QString& path)
{
    QFile f(path);
    QDomDocument doc;
    if (f.open(QIODevice::ReadOnly))
        doc.setContent(&f);
    return doc;
}

QStringList attributes(const QDomDocument& doc, const QString& tag, const QString& attr)
{
    QStringList out;
    const QDomNodeList l = doc.elementsByTagName(tag);
    for (int i = 0; i < l.size(); ++i)
        out << l.at(i).toElement().attribute(attr);
    return out;
}
} // namespace

class TestMusterbriefExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    QString m_exe;

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        m_exe = m_home->path() + QStringLiteral("/programm");
        QDir().mkpath(m_exe + QStringLiteral("/dokumente"));
        QDir().mkpath(m_exe + QStringLiteral("/zusatz"));
        QOR_ApplicationDirectories::setExecutableDir(m_exe);
        QOR_DevDirectories::setWDir(m_exe);
        VenoModi::writeDatabaseSlots();   // the edition's slot table (slot 8: the main database)
        rs_neuesProjekt(ProjektIndex::activeIndex());
        for (const char* t : {"MBriefe", "Musterbriefe", "MBDokumente", "MBArt", "MBLebenssachverhalt", "Videos", "VDLebenssachverhalt"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
    void cleanup()
    {
        QOR_ApplicationDirectories::setExecutableDir(QString());
        QOR_DevDirectories::setWDir(QString());
        rs_deleteDBConnection(8);
        m_home.reset();
    }

    void letterRows()
    {
        letterRow(200, 1, QStringLiteral("Erste Zeile"));
        letterRow(200, 2, QStringLiteral("verworfen"), QStringLiteral("#abgabeMann"));
        letterRow(200, 3, QStringLiteral("andere Bedingung"), QStringLiteral("abgabeFrau"));
        letterRow(200, 4, QStringLiteral("Mann"), QStringLiteral("x && abgabeMann"));
        letterRow(200, 5, QStringLiteral("$INCLUDE( 105 )"));
        letterRow(200, 6, QStringLiteral("$INCLUDE(201)"));
        letterRow(201, 1, QStringLiteral("Eingebunden"));
        int id = 200;
        QCOMPARE(getMusterbriefText(db(), id),
                 QStringLiteral("Erste Zeile\nMann\n\\par gegen den Einkommensteuerbescheid und Bescheid über den "
                                "Solidaritätszuschlag für [2019] vom [1.1.2020] lege ich Einspruch ein.\\par\\par\nEingebunden\n"));
        for (int empty : {1, 10, 50, 70}) {
            letterRow(empty, 1, QStringLiteral("nie"));
            QCOMPARE(getMusterbriefText(db(), empty), QString());
        }
    }

    // A letter that includes itself, directly or through another, ends.
    void includeCycleEnds()
    {
        letterRow(300, 1, QStringLiteral("A"));
        letterRow(300, 2, QStringLiteral("$INCLUDE(301)"));
        letterRow(301, 1, QStringLiteral("B"));
        letterRow(301, 2, QStringLiteral("$INCLUDE(300)"));
        letterRow(302, 1, QStringLiteral("$INCLUDE(302)"));
        letterRow(302, 2, QStringLiteral("$INCLUDE(abc)"));   // no number: letter 0, which has no rows
        int a = 300, self = 302;
        QCOMPARE(getMusterbriefText(db(), a), QStringLiteral("A\nB\n"));
        QCOMPARE(getMusterbriefText(db(), self), QString());
    }

    void exportWritesTheTree()
    {
        QFile tpl(m_exe + QStringLiteral("/zusatz/BriefbogenWeb.docx"));
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write(templateDocx());
        tpl.close();
        QFile pdf(m_exe + QStringLiteral("/dokumente/merkblatt.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4");
        pdf.close();

        exec(QStringLiteral("INSERT INTO MBriefe (Id, Beschreibung, Lebenssachverhalt, Art, RangLebenssachverhalt, Teaser) VALUES "
                            "(400, 'Einspruch <allgemein>', 1, 2, 1, 'T'), (401, 'Zweiter', 1, 2, 2, 'T'), (402, 'Verborgen', 20000, 1, 1, '')"));
        letterRow(400, 1, QStringLiteral("Text mit [Platzhalter]"));
        exec(QStringLiteral("INSERT INTO MBDokumente VALUES ('merkblatt.pdf', 2, 0, 1, 'Merkblatt', 'M')"));
        exec(QStringLiteral("INSERT INTO MBArt VALUES (2, 'Einsprüche')"));
        exec(QStringLiteral("INSERT INTO MBLebenssachverhalt VALUES (1, 'Bescheid'), (2, 'Formulare')"));
        exec(QStringLiteral("INSERT INTO VDLebenssachverhalt VALUES (100, 'Einstieg'), (5, 'Belege')"));
        exec(QStringLiteral("INSERT INTO Videos VALUES "
                            "('101', 100, 0, 1, 'Start', 'B', 'a.mp4', 1, 'yt1', 'V'), "
                            "('150', 100, 0, 2, 'Nicht', 'B', 'b.mp4', 1, 'yt2', 'V'), "
                            "('7', 5, 0, 1, 'Belege <ab>]]>', 'B', 'c.mp4', 1, 'yt3', 'V'), "
                            "('8', 5, 0, 2, 'Ohne Datei', 'B', '', 1, 'yt4', 'V'), "
                            "('9', 0, 0, 2, 'Kein Thema', 'B', 'd.mp4', 1, 'yt5', 'V')"));

        rsDroMainWindow w;
        w.exportMBVD();
        const QString docs = m_exe + QStringLiteral("/docs/");
        for (const char* f : {"html/400.html", "html/401.html", "html/402.html", "html/merkblatt.html", "html/VIDEO_101.html",
                              "html/VIDEO_7.html", "pdf/merkblatt.pdf", "docx/400.docx", "css/htmlhelp.css", "script/lexikon.js"})
            QVERIFY2(QFile::exists(docs + QLatin1String(f)), f);
        QVERIFY(!QFile::exists(docs + QStringLiteral("html/VIDEO_150.html")));
        QVERIFY(!QFile::exists(docs + QStringLiteral("html/VIDEO_8.html")));

        const QDomDocument mb = readXml(docs + QStringLiteral("mbtree.xml"));
        QCOMPARE(mb.doctype().name(), QStringLiteral("Musterbrief-Tree"));
        QCOMPARE(attributes(mb, QStringLiteral("thema"), QStringLiteral("titel")), (QStringList{"Bescheid", "Formulare"}));
        QCOMPARE(attributes(mb, QStringLiteral("art"), QStringLiteral("pageref")), QStringList{"MBRART_1_2"});
        QCOMPARE(attributes(mb, QStringLiteral("dokument"), QStringLiteral("pageref")),
                 (QStringList{"html/400.html", "html/401.html", "html/merkblatt.html"}));
        QCOMPARE(attributes(mb, QStringLiteral("dokument"), QStringLiteral("titel")).first(), QStringLiteral("Einspruch <allgemein>"));

        const QDomDocument vd = readXml(docs + QStringLiteral("vdtree.xml"));
        QCOMPARE(attributes(vd, QStringLiteral("dokument"), QStringLiteral("videoid")), (QStringList{"7", "101"}));
        const QDomDocument data = readXml(docs + QStringLiteral("videodata.xml"));
        const QDomNodeList videos = data.elementsByTagName(QStringLiteral("video"));
        QCOMPARE(videos.size(), 3);   // theme 100 is not filtered here
        QStringList titles;
        for (int i = 0; i < videos.size(); ++i)
            titles << videos.at(i).firstChildElement(QStringLiteral("Titel")).text();
        QVERIFY(titles.contains(QStringLiteral("Belege <ab>]]>")));

        rsMSOffice doc;
        QVERIFY(doc.open(docs + QStringLiteral("docx/400.docx"), false));
        const QString xml = QString::fromUtf8(doc.parts().value(QStringLiteral("word/document.xml")));
        QVERIFY(!xml.contains(QLatin1String("[MusterBriefText]")));
        QVERIFY(xml.contains(QLatin1String("Text mit ")));
        QVERIFY(xml.contains(QLatin1String("<w:color w:val=\"C00000\"/></w:rPr><w:t xml:space=\"preserve\">[Platzhalter]")));
        QVERIFY(xml.contains(QLatin1String("Briefkopf")));
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("GenerateMusterschreibenUndVideos"), QStringLiteral("Private"), 9), 0);
    }

    // A replacement that holds the placeholder itself is not replaced again.
    void replacementHoldingThePlaceholderEnds()
    {
        const QString path = m_home->path() + QStringLiteral("/vorlage.docx");
        QFile tpl(path);
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write(templateDocx());
        tpl.close();
        rsMSOffice doc;
        QVERIFY(doc.open(path, false));
        QCOMPARE(doc.searchAndReplaceWithPar(QStringLiteral("[MusterBriefText]"), QStringLiteral("\\b [MusterBriefText]\\b0 "),
                                             QStringLiteral("["), QStringLiteral("]")),
                 1);
        QVERIFY(doc.saveAs(m_home->path() + QStringLiteral("/neu.docx"), 0).isEmpty());
        rsMSOffice again;
        QVERIFY(again.open(m_home->path() + QStringLiteral("/neu.docx"), false));
        QVERIFY(QString::fromUtf8(again.parts().value(QStringLiteral("word/document.xml"))).contains(QLatin1String("<w:b/>")));
    }

    // A full disk keeps the earlier pages as they were and is told.
    void fullDiskKeepsEarlierPagesAndIsTold()
    {
        exec(QStringLiteral("INSERT INTO MBriefe (Id, Beschreibung) VALUES (500, 'X')"));
        const QString page = m_exe + QStringLiteral("/docs/html/500.html");
        QDir().mkpath(QFileInfo(page).path());
        QFile old(page);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
        old.close();
        testkit::InteractionScript s;
        s.answerButton(0);
        rsDroMainWindow w;
        {
            testkit::FileSizeLimit fullDisk(4);
            w.exportMBVD();
        }
        QCOMPARE(s.asked().size(), 1);
        QVERIFY2(s.last().text.contains(QStringLiteral("nicht vollständig geschrieben")), qPrintable(s.last().text));
        QVERIFY(s.last().text.contains(page.toHtmlEscaped()));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alt"));
    }

    void damagedTemplateWritesNoDocument()
    {
        QFile tpl(m_exe + QStringLiteral("/zusatz/BriefbogenWeb.docx"));
        QVERIFY(tpl.open(QIODevice::WriteOnly));
        tpl.write("kein zip");
        tpl.close();
        exec(QStringLiteral("INSERT INTO MBriefe (Id, Beschreibung) VALUES (500, 'X')"));
        rsDroMainWindow w;
        w.exportMBVD();
        QVERIFY(QFile::exists(m_exe + QStringLiteral("/docs/html/500.html")));
        QVERIFY(!QFile::exists(m_exe + QStringLiteral("/docs/docx/500.docx")));
    }
};

QTEST_MAIN(TestMusterbriefExport)
#include "tst_musterbriefexport.moc"
