#pragma once
#include <QString>

class KontoGlobal;

// The books' own printouts of the EÜR mode, chosen by the print contents' status word: the
// bookings journal (0x20000), the accounts with their sums and the asset register (0x20000000),
// the VAT of the bookings (0x10000000, the bit a filing from the books reads as the VAT return).
// Without one of these bits the printout is the Anlage EÜR.
namespace EurAusdruck {

enum : unsigned long {
    Journal = 0x20000,
    Konten = 0x20000000,
    Umsatzsteuer = 0x10000000,
};

// The printout's title with the books' year ("Buchungsjournal 2020"); empty without one of the bits.
QString titel(unsigned long status, int jahr);
// The printout as HTML (a heading and its table); a books that cannot be read say why.
QString html(KontoGlobal& books, unsigned long status);

} // namespace EurAusdruck
