#pragma once
#include "qorservices512/besitzer.h"

namespace QOR {
// The tax-assessment check. Here only its entry that fetches the notice.
class BescheidpruefungWizard
{
public:
    // Fetches the assessment notice of that owner when one can be fetched; true when the
    // download ran and succeeded.
    static bool checkBescheidDownload(QorServices::BesitzerType owner);
};
} // namespace QOR
