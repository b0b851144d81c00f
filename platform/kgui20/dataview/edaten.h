#pragma once
#include "qorservices512/besitzer.h"
#include <QString>

namespace QOR {
namespace global {
// The variants of the printout of the electronically transmitted data: 1 and 2 joint
// assessment, 3 to 6 individual assessment (5 and 6 the spouse's); 0 none.
enum EDATEN_TEST { EDATEN_TEST_NONE = 0, EDATEN_TEST_ZUSAMMEN_DRUCKEN = 1, EDATEN_TEST_ZUSAMMEN_OHNE = 2,
                   EDATEN_TEST_EINZEL_MANN_DRUCKEN = 3, EDATEN_TEST_EINZEL_MANN_OHNE = 4,
                   EDATEN_TEST_EINZEL_FRAU_DRUCKEN = 5, EDATEN_TEST_EINZEL_FRAU_OHNE = 6 };
// 0: the person's data are present, 1: they are to be printed, 2: their output is prevented.
enum EDATEN_ACTION { EDATEN_VORHANDEN = 0, EDATEN_DRUCKEN = 1, EDATEN_VERHINDERT = 2 };

// "_eDaten<variant>" for a valid variant, else empty.
QString getEDatenPostfix(EDATEN_TEST variant);
// For the taxpayer (1) or the spouse (2) of the active case: present when the person is
// in the case, printed when the case's "EDatenDruckenMann"/"EDatenDruckenFrau" is set,
// prevented when the printer choice leaves the person's pages out.
bool getEDatenInfo(QorServices::BesitzerType owner, EDATEN_ACTION action);
// The print switch a variant sets: the odd variants print, the even ones do not.
bool getEDatenTestCheck(EDATEN_TEST variant);
} // namespace global
} // namespace QOR
