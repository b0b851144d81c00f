/*
 * Fills and exports the rows of the assessment comparison. Each setter turns a line into one kind
 * of row, using setValues where all the shared texts apply, and chooses the difference kind
 * itself. toJsonArray then walks the finished rows in order and writes for each the keys its kind
 * calls for, with type and difference kind spelled out as names. The tables that turn numbers into
 * names depend on the order of the enums in the header.
 */
#include "bescheidpruefungline.h"
#include <QJsonObject>

namespace QOR {

// Sets only the type and the four shared texts. Fields a setter does not name keep their earlier
// values, so a line used twice may still carry a varname or check result from before.
void BescheidpruefungLine::setValues(int typ, const QString& label, const QString& finanzamt, const QString& programm,
                                     const QString& differenz)
{
    m_typ = typ;
    m_label = label;
    m_finanzamt = finanzamt;
    m_programm = programm;
    m_differenz = differenz;
}

void BescheidpruefungLine::setMainTitle(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz)
{
    setValues(MainTitle, label, finanzamt, programm, differenz);
    m_differenzTyp = Ohne;
}

void BescheidpruefungLine::setTitle(const QString& varname, const QString& label, const QString& finanzamt, const QString& programm,
                                    const QString& differenz, int differenzTyp)
{
    setValues(Title, label, finanzamt, programm, differenz);
    m_varname = varname;
    m_differenzTyp = differenzTyp;
}

void BescheidpruefungLine::setGroupTitle(const QString& label)
{
    m_typ = GroupTitle;
    m_label = label;
    m_differenzTyp = Ohne;
}

void BescheidpruefungLine::setGroupCheckLine(const QString& varname, const QString& label, const QString& finanzamt,
                                             const QString& programm, const QString& differenz, int differenzTyp, int pruefErgebnis,
                                             bool gelesen)
{
    // The type must be set after this call, since setCheckLine stores CheckLine; in the other
    // order the group type would be lost.
    setCheckLine(varname, label, finanzamt, programm, differenz, differenzTyp, pruefErgebnis, gelesen);
    m_typ = GroupCheckLine;
}

void BescheidpruefungLine::setGroupLine(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz)
{
    setValues(GroupLine, label, finanzamt, programm, differenz);
    m_differenzTyp = Ohne;
}

void BescheidpruefungLine::setGroupSum(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz)
{
    setValues(GroupSum, label, finanzamt, programm, differenz);
    m_differenzTyp = Ohne;
}

void BescheidpruefungLine::setCheckLine(const QString& varname, const QString& label, const QString& finanzamt, const QString& programm,
                                        const QString& differenz, int differenzTyp, int pruefErgebnis, bool gelesen)
{
    setValues(CheckLine, label, finanzamt, programm, differenz);
    m_varname = varname;
    m_differenzTyp = differenzTyp;
    m_pruefErgebnis = pruefErgebnis;
    m_gelesen = gelesen;
}

void BescheidpruefungLine::setLine(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz)
{
    setValues(Line, label, finanzamt, programm, differenz);
    m_differenzTyp = Ohne;
}

// Holds two program values, at filing and now, and so neither uses setValues nor sets a difference
// text.
void BescheidpruefungLine::setChangedVariable(const QString& label, const QString& finanzamt, const QString& programmBeiAbgabe,
                                              const QString& programm)
{
    m_typ = ChangedVariable;
    m_label = label;
    m_finanzamt = finanzamt;
    m_programmBeiAbgabe = programmBeiAbgabe;
    m_programm = programm;
    m_differenzTyp = Ohne;
}

// The names stand in the order of LineType. NoType is 9 and falls outside, so it gives an empty
// string, as does a negative number.
QString BescheidpruefungLine::typName(int typ)
{
    static const char* names[] = {"MainTitle", "Title", "GroupTitle", "GroupCheckLine", "GroupLine",
                                  "GroupSum", "CheckLine", "Line", "ChangedVariable"};
    return typ >= 0 && typ < 9 ? QString::fromLatin1(names[typ]) : QString();
}

QJsonArray BescheidpruefungLine::toJsonArray(const QVector<BescheidpruefungLine>& lines)
{
    QJsonArray out;
    for (const BescheidpruefungLine& l : lines) {
        if (l.m_typ < MainTitle || l.m_typ >= NoType)
            continue;
        QJsonObject o;
        o.insert(QStringLiteral("Typ"), typName(l.m_typ));
        if (!l.m_varname.isEmpty())
            o.insert(QStringLiteral("varname"), l.m_varname);
        o.insert(QStringLiteral("label"), l.m_label);
        o.insert(QStringLiteral("finanzamt"), l.m_finanzamt);
        // The present value goes under programmAktuell here, while the other rows write the same
        // member as programm.
        if (l.m_typ == ChangedVariable) {
            o.insert(QStringLiteral("programmBeiAbgabe"), l.m_programmBeiAbgabe);
            o.insert(QStringLiteral("programmAktuell"), l.m_programm);
        } else {
            o.insert(QStringLiteral("programm"), l.m_programm);
            o.insert(QStringLiteral("differenz"), l.m_differenz);
            // Indexed by DifferenzTyp, so both must keep the same order: 0 gives ZuUngunsten, 3
            // gives Ohne. A value outside 0 to 3 leaves the key out.
            static const char* kinds[] = {"ZuUngunsten", "ZuGunsten", "Keine", "Ohne"};
            if (l.m_differenzTyp >= 0 && l.m_differenzTyp <= 3)
                o.insert(QStringLiteral("differenzTyp"), QString::fromLatin1(kinds[l.m_differenzTyp]));
        }
        // Check result and read mark are written only for rows that can be objected to. A result
        // other than Einspruch or Geprueft is written as Ungeprueft.
        if (l.isCheckLine()) {
            o.insert(QStringLiteral("PruefErgebnis"), l.m_pruefErgebnis == Einspruch  ? QStringLiteral("Einspruch")
                                                      : l.m_pruefErgebnis == Geprueft ? QStringLiteral("Geprueft")
                                                                                      : QStringLiteral("Ungeprueft"));
            o.insert(QStringLiteral("Gelesen"), l.m_gelesen);
            if (!l.m_inhalt.isEmpty())
                o.insert(QStringLiteral("Inhalt"), l.m_inhalt.toJSON());
        }
        out.append(o);
    }
    return out;
}

} // namespace QOR
