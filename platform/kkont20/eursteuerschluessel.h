#pragma once
#include <QDate>
#include <QString>
#include <QVector>

class QSqlDatabase;

// The VAT keys of the books and the rule that picks a key by the day of supply: the rate follows
// the law in force that day (19 % / 7 %, 16 % / 5 % from 1 July to 31 December 2020), the rates
// themselves come from the one table of the VAT law (Steuerrecht::ustSaetzeAm).
namespace EurSteuerschluessel {

struct Schluessel
{
    int nummer = 0;
    int satz = 0;            // hundredths of a percent
    bool vorsteuer = false;  // input tax (else output tax)
    QString name;
};

class Tabelle
{
public:
    explicit Tabelle(QSqlDatabase& db);
    const QVector<Schluessel>& alle() const { return m_alle; }
    // The key of that number, or none (nummer 0).
    Schluessel schluessel(int nummer) const;
    // The key of the same kind (input or output tax, regular or reduced rate) whose rate is in
    // force on the day of supply; key 0, a key of another rate, an invalid day and a chart
    // without the needed key leave the key as it is.
    int amTag(int nummer, const QDate& tag) const;
    // The key's rate is not the one of its kind in force that day (amTag would change it).
    bool passtNicht(int nummer, const QDate& tag) const { return amTag(nummer, tag) != nummer; }

private:
    QVector<Schluessel> m_alle;
};

// "Steuersätze am 10.08.2020: 16 % und 5 % (§ 28 Abs. 1 und 2 UStG)"; empty for a day outside the law's table.
QString satzHinweis(const QDate& tag);

} // namespace EurSteuerschluessel
