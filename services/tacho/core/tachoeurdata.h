#pragma once
#include "tachodata.h"
#include "kkont20/qordatabasedataquery.h"

namespace QOR {

// The profit page of the EÜR mode: the accounts of the categories each account block of the
// definition selects, their sums per block, the profit or loss on top.
class TachoEurData : public TachoData
{
public:
    static TachoEurData& instance();
    TachoEurData();
    QString toXML() override;
    void reload();
    // Page for a given category list (toXML reads it from the active case's accounts).
    QString toXML(const QVector<KategorieMitKonten>& kategorien);
    // Ranges (first, last) of a category text ("4100..4199&4300").
    static QVector<QPair<unsigned, unsigned>> kategorieBereiche(const QString& text);

private:
    QVector<KategorieMitKonten> m_kategorien;
};

} // namespace QOR
