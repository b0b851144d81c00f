#include "kkont20/kontoglobal.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/globalinst.h"
#include "kcore20/text/csvcell.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorservices512/message.h"
#include <QDate>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
QString kontoCsvDate(const QString& isoDate)
{
    const QDate d = QDate::fromString(isoDate.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : isoDate;
}
} // namespace

bool KontoGlobal::writeBuchungenCSV(const QString& path, int* lines, QString* error)
{
    if (lines)
        *lines = 0;
    QSqlDatabase* db = GetDBConnectKonto_Ptr();
    if (!db) {
        if (error)
            *error = QStringLiteral("Die Buchhaltung ist nicht geöffnet.");
        return false;
    }
    QSqlQuery q(*db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT b.Buchungsnummer, b.Belegdatum, b.Buchungsdatum, b.Belegnummer, bz.Buchungstext, bz.Konto, "
            "bz.Gegenkonto, bz.Betrag, bz.Haben, bz.Vezaveschluessel, b.Storno, b.Storniert "
            "FROM eurVerbucht b INNER JOIN eurVerbuchtBuchungszeilen bz ON b.Buchungsnummer = bz.Buchungsnummer "
            "ORDER BY b.Belegdatum, b.Buchungsnummer, bz.ID"))) {
        if (error)
            *error = QStringLiteral("Die Buchungen konnten nicht gelesen werden.");
        return false;
    }
    QOR::WholeFileWriter out(path);
    // A byte-order mark lets spreadsheet programs read the umlauts.
    QString text = QStringLiteral("\xFEFF") + QStringLiteral("Buchungsnummer;Belegdatum;Buchungsdatum;Belegnummer;"
                                                            "Buchungstext;Konto;Gegenkonto;Betrag;Soll/Haben;"
                                                            "Steuerschlüssel;Status\r\n");
    bool ok = out.open();
    int count = 0;
    while (ok && q.next()) {
        QString status;
        if (q.value(10).toInt() != 0)
            status = QStringLiteral("Storno");
        else if (q.value(11).toInt() != 0)
            status = QStringLiteral("Storniert");
        const QStringList fields{q.value(0).toString(),
                                 kontoCsvDate(q.value(1).toString()),
                                 kontoCsvDate(q.value(2).toString()),
                                 csvTextCell(q.value(3).toString()),
                                 csvTextCell(q.value(4).toString()),
                                 q.value(5).toString(),
                                 q.value(6).toString(),
                                 EuroType::fromCent(q.value(7).toLongLong()).getText(2, int(EuroType::TextNullAsZero)),
                                 q.value(8).toInt() != 0 ? QStringLiteral("H") : QStringLiteral("S"),
                                 q.value(9).toString(),
                                 status};
        text += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
        ++count;
        if (text.size() > 64 * 1024) {
            ok = out.write(text.toUtf8());
            text.clear();
        }
    }
    ok = ok && out.write(text.toUtf8()) && out.commit();
    if (!ok) {
        if (error)
            *error = out.errorString();
        return false;
    }
    if (lines)
        *lines = count;
    return true;
}

int KontoGlobal::exportBuchungenAsCSV()
{
    KontoGlobal* konto = forCase(ProjektIndex::activeIndex());
    if (!konto || !konto->isOpen())
        return -1;
    const QString proposed = QDir(QOR::global::GetGlobal()->getSaveDir())
                                 .filePath(QStringLiteral("Buchungen %1.csv").arg(konto->getJahr()));
    const QString path = rsFileDialog::getSaveFileName(nullptr, QStringLiteral("Buchungen als CSV-Datei exportieren"),
                                                       proposed, QStringLiteral("CSV-Dateien (*.csv)"));
    if (path.isEmpty())
        return -1;
    int lines = 0;
    QString error;
    if (!konto->writeBuchungenCSV(path, &lines, &error)) {
        QorServices::Message::message(nullptr, QStringLiteral("Fehler"),
                                      QStringLiteral("Die Buchungen wurden nicht exportiert.\n") + error);
        return -1;
    }
    QorServices::Message::message(nullptr, QStringLiteral("Buchungen exportiert"),
                                  lines == 1 ? QStringLiteral("1 Buchungszeile wurde exportiert nach:\n%1").arg(path)
                                             : QStringLiteral("%1 Buchungszeilen wurden exportiert nach:\n%2")
                                                   .arg(lines)
                                                   .arg(path));
    return lines;
}
