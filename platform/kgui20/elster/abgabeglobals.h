#pragma once
#include "kcore20/text/zdate.h"
#include <QStringList>

namespace QOR {

// Filing deadlines and compulsory filing of the case's tax year.
class AbgabeGlobals
{
public:
    enum AbgabefristTextLocation { VORBEREITEN = 0, ABGEBEN = 1, FESTSTELLUNG = 2, GEWERBEVEZAVE = 3, UMSATZVEZAVE = 4 };

    // The deadline text belongs at the location in the current program mode (income-tax pages
    // only for a compulsory filing).
    static bool showAbgabefristText(AbgabefristTextLocation location);
    // The active case's deadline facts: compulsory filing and its reasons, whether an adviser
    // prepares the return, the deadline (31 July of the following year, advised the last day of
    // February of the year after) and whether it is the advised one. False without a case.
    static bool getAbgabefristVezavewerte(bool& pflicht, QStringList& gruende, bool& beraten, zDate& frist,
                                          bool& verlaengert);
    // The day deadlines are checked against (the program clock's today).
    static zDate getValidationDate();
    // Title and body of the deadline hint for the location; withDeadline adds the sentence
    // with the date. False (texts empty) when the hint does not belong there.
    static bool getAbgabefristText(AbgabefristTextLocation location, QString& title, QString& text, bool withDeadline);
    // The reasons of a compulsory filing as an HTML list; false when filing is not compulsory.
    static bool getPflichtveranlagungGruende(QString& text);
};

} // namespace QOR
