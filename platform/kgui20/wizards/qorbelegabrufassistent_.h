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
};
