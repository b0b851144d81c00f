#pragma once
#include <QString>

class DatenBase;

// The form-data exports of the office, landlord and property-management programs (one XML format,
// docs/booking-import-formats.md) and the rental objects of the older property-management program
// (a CSV file), written into the case. Each source may fill only its own areas: the office
// programs business, agriculture and wage, the landlord programs the rental objects. A damaged
// file, a file of another tax year or an entry outside the source's areas is refused whole and
// the case is left as it was. A new import of the same source replaces its earlier entries.
namespace Formulardatenimport {
enum Bereich { Buero = 1, Vermietung = 2 };
// Reads the XML form data from path into the case; answers the entries written, -1 with error.
int importXml(const QString& path, DatenBase* fall, int year, Bereich bereich, const QString& source, QString& error);
// Reads the rental objects of the older property-management program (CSV).
int importHvCsv(const QString& path, DatenBase* fall, const QString& source, QString& error);
} // namespace Formulardatenimport
