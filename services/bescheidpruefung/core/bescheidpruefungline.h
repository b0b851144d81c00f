/*
 * Holds one row of the comparison as a plain value, so rows can be kept in a QVector and passed
 * on. A setter gives the row its kind and texts, setInhalt may add the letter texts, and the
 * getters or toJsonArray read it afterwards. Which members mean something depends on the kind:
 * varname is set for titles and check rows, the value at filing for changed variables.
 */
#pragma once
#include "kcore20/elster/documentcreationitem.h"
#include <QJsonArray>
#include <QString>
#include <QVector>

namespace QOR {

// One line of the assessment comparison: a heading, a plain row, a deviation that can be
// checked and objected to, a group sum or a variable changed since filing.
class BescheidpruefungLine
{
public:
    // typName uses these numbers as indexes, so a new kind needs a name at the same place there
    // and a wider range check. It must also stay below NoType, since toJsonArray skips everything
    // from NoType up.
    enum LineType {
        MainTitle = 0,
        Title = 1,
        GroupTitle = 2,
        GroupCheckLine = 3,
        GroupLine = 4,
        GroupSum = 5,
        CheckLine = 6,
        Line = 7,
        ChangedVariable = 8,
        NoType = 9,
        None = NoType
    };
    using Typ = LineType;
    // The values index the name table in toJsonArray. Keine is the default of a new line, while
    // Ohne is set by the setters that take no difference kind.
    enum DifferenzTyp { ZuUngunsten = 0, ZuGunsten = 1, Keine = 2, Ohne = 3 };
    enum PruefErgebnis { Ungeprueft = 0, Geprueft = 1, Einspruch = 2 };

    BescheidpruefungLine() = default;

    void setMainTitle(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz);
    void setTitle(const QString& varname, const QString& label, const QString& finanzamt, const QString& programm,
                  const QString& differenz, int differenzTyp);
    void setGroupTitle(const QString& label);
    void setGroupCheckLine(const QString& varname, const QString& label, const QString& finanzamt, const QString& programm,
                           const QString& differenz, int differenzTyp, int pruefErgebnis, bool gelesen);
    void setGroupLine(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz);
    void setGroupSum(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz);
    void setCheckLine(const QString& varname, const QString& label, const QString& finanzamt, const QString& programm,
                      const QString& differenz, int differenzTyp, int pruefErgebnis, bool gelesen);
    void setLine(const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz);
    void setChangedVariable(const QString& label, const QString& finanzamt, const QString& programmBeiAbgabe, const QString& programm);
    // Accepted for a row of any kind, but toJsonArray writes it only for check rows and only if it
    // is not empty.
    void setInhalt(const DocumentCreationTexte& inhalt) { m_inhalt = inhalt; }

    int getTyp() const { return m_typ; }
    const QString& getVarname() const { return m_varname; }
    const QString& getLabel() const { return m_label; }
    const QString& getFinanzamt() const { return m_finanzamt; }
    const QString& getProgramm() const { return m_programm; }
    const QString& getProgrammBeiAbgabe() const { return m_programmBeiAbgabe; }
    const QString& getDifferenz() const { return m_differenz; }
    int getDifferenzTyp() const { return m_differenzTyp; }
    int getPruefErgebnis() const { return m_pruefErgebnis; }
    bool isGelesen() const { return m_gelesen; }
    const DocumentCreationTexte& getInhalt() const { return m_inhalt; }
    // A line the user can check and object to.
    bool isCheckLine() const { return m_typ == CheckLine || m_typ == GroupCheckLine; }

    // One object per line in order; lines never set are left out.
    static QJsonArray toJsonArray(const QVector<BescheidpruefungLine>& lines);
    static QJsonArray toJson(const QVector<BescheidpruefungLine>& lines) { return toJsonArray(lines); }
    static QString typName(int typ);

private:
    void setValues(int typ, const QString& label, const QString& finanzamt, const QString& programm, const QString& differenz);

    // NoType until a setter has run; typName gives it no name and the export leaves the row out.
    int m_typ = NoType;
    QString m_varname;
    QString m_label;
    QString m_finanzamt;
    QString m_programm;
    QString m_programmBeiAbgabe;
    QString m_differenz;
    int m_differenzTyp = Keine;
    int m_pruefErgebnis = Ungeprueft;
    bool m_gelesen = false;
    DocumentCreationTexte m_inhalt;
};

} // namespace QOR
