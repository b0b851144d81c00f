#include "kkont20/eursteuerschluessel.h"
#include "kbae20/steuerrecht/ustjahre.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace EurSteuerschluessel {

Tabelle::Tabelle(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT Vezaveschluessel, COALESCE(Satz, 0), COALESCE(Art, 0), COALESCE(Bezeichnung, '') "
                               "FROM eurVezaveschluessel ORDER BY Vezaveschluessel")))
        return;
    while (q.next()) {
        Schluessel s;
        s.nummer = q.value(0).toInt();
        s.satz = int(qRound(q.value(1).toDouble() * 100));
        s.name = q.value(3).toString();
        // Keys of older books name their kind only in their text.
        s.vorsteuer = q.value(2).toInt() == 2
                      || (q.value(2).toInt() == 0 && s.name.contains(QLatin1String("Vorsteuer"), Qt::CaseInsensitive));
        m_alle << s;
    }
}

Schluessel Tabelle::schluessel(int nummer) const
{
    for (const Schluessel& s : m_alle)
        if (s.nummer == nummer)
            return s;
    return {};
}

int Tabelle::amTag(int nummer, const QDate& tag) const
{
    const Schluessel s = schluessel(nummer);
    bool ermaessigt = false;
    // The law's table counts in tenths of a percent, the books in hundredths.
    if (s.nummer == 0 || s.satz % 10 != 0 || !Steuerrecht::ustSatzArt(s.satz / 10, &ermaessigt))
        return nummer;
    const int satz = Steuerrecht::ustSatzAm(tag, ermaessigt) * 10;
    if (satz == 0 || satz == s.satz)
        return nummer;
    for (const Schluessel& k : m_alle)
        if (k.satz == satz && k.vorsteuer == s.vorsteuer)
            return k.nummer;
    return nummer;
}

QString satzHinweis(const QDate& tag)
{
    Steuerrecht::UstSaetze s{};
    if (!Steuerrecht::ustSaetzeAm(tag, &s))
        return {};
    const auto prozent = [](int zehntel) { return QString::number(zehntel / 10) + QStringLiteral(" %"); };
    return QStringLiteral("Steuersätze am %1: %2 und %3 (%4)")
        .arg(tag.toString(QStringLiteral("dd.MM.yyyy")), prozent(s.regel), prozent(s.ermaessigt), QString::fromUtf8(s.vorschrift));
}

} // namespace EurSteuerschluessel
