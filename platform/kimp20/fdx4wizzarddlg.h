#pragma once
#include "kkont20/umsatz.h"
#include <QList>
#include <QString>

class QWidget;

// The transaction-file importer of the finance programs (sources 3 Kalvunt, 6 Pardomi, 2 Ferlund):
// one account's transactions in the layout of docs/booking-import-formats.md. A file with any
// unreadable record, or cut off before its closing record, is refused whole with a German message
// naming the line.
class Fdx4WizzardDlg
{
public:
    enum Source { SourceFerlund = 2, SourceKalvunt = 3, SourcePardomi = 6 };
    // The number of transactions read (0: cancelled or refused). Keys from firstKey on are given
    // to the transactions when firstKey is not 0; text receives the account's name.
    static int start(QWidget* parent, int& source, unsigned long firstKey, QList<rsVedoVizazCommon::Transaction>* list,
                     QString& text);
    static bool readFile(const QString& path, QList<rsVedoVizazCommon::Transaction>& list, QString& accountName,
                         QString* error);
};
