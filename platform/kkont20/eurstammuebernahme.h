#pragma once

class DatenBase;
class QSqlDatabase;

// What the set-up of the books asked about the business and its VAT into the case of a VAT
// return or of the advance returns: tax number with its federal state, period, permanent
// extension, last year's advance payments, taxation on receipts, small business, kind of
// business. Only fields the case leaves empty are filled: what the user entered there stays.
namespace EurStammUebernahme {

// "Ad_[M]\Ad0031_" and "Va_[M]\Va0001_" (and "Va_[M]\Va0050_" for a monthly filer with the
// extension). Answers the number of values written.
int inVoranmeldungen(QSqlDatabase& books, DatenBase* fall);
// "Ad_[M]\Ad0031_" and "Ust_[M]\Ust0001_". Same answer.
int inUmsatzsteuererklaerung(QSqlDatabase& books, DatenBase* fall);

} // namespace EurStammUebernahme
