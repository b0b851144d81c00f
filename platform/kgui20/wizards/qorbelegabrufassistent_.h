#pragma once
#include <QString>
#include <QStringList>

// The retrieval of the tax authority's pre-filled receipt data.
class qorBelegabrufAssistent_
{
public:
    // The edition lacks the retrieval (feature "COMPONENTSDB_OPTION_FEAT_VAST").
    static bool isUpgradeNoetig();
    // The receipt kinds taken over into a case.
    static QStringList supportedBelege();
    // The kinds of the active case's last retrieval that are not taken over, joined by ", ".
    static QString notSupportedBelege();
    // Test calculation of the pre-filled receipts for the case in folder: the file "VaSt.json"
    // there (an array of {"pfad": data path with field, "wert": text, "art": "beleg", "benutzer"
    // or "intern"}) is the retrieved data. Values that earlier pre-filled data left in the active
    // case and that the file no longer holds are cleared; the file's values are set and their
    // elements marked as pre-filled (VaSt flag and the kind's status bit). Answers the values
    // set; -1 (with a warning) when the file is missing or no such array.
    static int testCalcVaSt(const QString& folder);
};
