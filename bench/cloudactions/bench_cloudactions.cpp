// The table of online bank connections over 10,000 connections (rows/s), and reopening a cloud
// case from the recent list among 1,000 cloud files and 1,000 recent entries (ms).
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/qordateixml.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/tablistesum.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kkont20/kontoglobal.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    testkit::TempHome home;
    QOR::Project::setAvailableModi(0x1);
    QOR::Project::setCurrentModi(0x1);
    rs_neuesProjekt(ProjektIndex::activeIndex());
    rsDroMainWindow window;
    rs_setCommonMainWindow(&window);

    const int connections = argc > 1 ? std::atoi(argv[1]) : 10000;
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    konto->open(home.path() + "/konten.db");
    QSqlDatabase* db = konto->GetDBConnectKonto_Ptr();
    db->transaction();
    QSqlQuery q(*db);
    q.prepare("INSERT INTO eurBankverbindung (BankverbindungID, Bezeichnung, IBAN, KontoArt, OnlineArt, LetzterImportMG) "
              "VALUES (?, ?, 'DE89370400440532013000', ?, 2, '2020-01-31')");
    for (int i = 1; i <= connections; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Konto %1").arg(i));
        q.addBindValue(i % 4);
        q.exec();
    }
    db->commit();
    QElapsedTimer t;
    t.start();
    auto table = std::make_shared<TabListeSum>(10);
    QList<ulqsType> list;
    const int rows = window.getSpezialList(4, DatenTyp::fromTable(table), &list);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("getSpezialList 4: %d rows in %.1f ms, %.0f rows/s\n", rows, ms, rows / (ms / 1000.0));

    // 1,000 stored cases and 1,000 recent entries; the last stored case is reopened by its hash.
    testkit::LocalCloud account;
    const QString source = home.path() + "/quelle.tl20";
    DateiFabrik::save(source, ProjektIndex::activeIndex(), false);
    cloudFile last;
    for (int i = 0; i < 1000; ++i) {
        cloudFile f;
        f.name = QStringLiteral("Fall %1").arg(i);
        f.year = 2019;
        f.kind = "EST";
        rsCloudAccessManager::getInstance()->uploadFile(source, f);
        last = f;
        if (i % 2 == 0)
            qorDateiXml::instance()->addEntry(qorDateiXmlEntry(home.path() + QStringLiteral("/lokal%1.tl20").arg(i), 1, QDateTime::currentDateTime()));
        else
            qorDateiXml::instance()->addEntry(qorDateiXmlEntry::cloudEntry(f.id.toInt(), account.name(), f.name, 1, QDateTime::currentDateTime()));
    }
    const qorDateiXmlEntry entry = qorDateiXmlEntry::cloudEntry(last.id.toInt(), account.name(), last.name, 1, QDateTime::currentDateTime());
    qorDateiXml::instance()->addEntry(entry);
    testkit::InteractionScript script;
    // The case filled above is left as it is: "Nein" to saving it, as a user reopening another does.
    script.answerButton(QStringLiteral("Nein"));
    t.restart();
    window.zuzudidozarAction("backstage.zuzudidozar.modi(1).openlastproject(" + entry.getFilePathHash() + ")");
    while (window.getFName().isEmpty() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool opened = !window.getFName().isEmpty();
    const double reopenMs = t.nsecsElapsed() / 1e6;
    std::printf("reopen among 1000 cloud files and 1000 recent entries: %.1f ms (Ziel: unter 1000 ms)%s (%s)\n", reopenMs,
                reopenMs < 1000 ? "" : " ZIEL VERFEHLT", opened ? "geöffnet" : "nicht geöffnet");
    for (const QorServices::Question& q : script.asked())
        std::printf("  Frage: %s / %s\n", qPrintable(q.title), qPrintable(q.text.left(120)));
    rs_setCommonMainWindow(nullptr);
    // The bookkeeping database must close while the SQL driver still exists.
    konto->close();
    return opened ? 0 : 1;
}
