#pragma once
#include <QString>

namespace QOR {

// Icon names passed to the styled widgets.
class IconName
{
public:
    IconName() = default;
    explicit IconName(const QString& name) : m_name(name) {}
    QString name() const { return m_name; }
    bool operator==(const IconName& o) const { return m_name == o.m_name; }

private:
    QString m_name;
};

namespace KnownIconNames {
inline QString CHECKAN() { return QStringLiteral("CHECKAN"); }
inline QString KONTEXT() { return QStringLiteral("KONTEXT"); }
inline QString CHECKAUS() { return QStringLiteral("CHECKAUS"); }
inline QString SPEICHERN_HELL() { return QStringLiteral("SPEICHERN_HELL"); }
inline QString TB_SEPARATOR() { return QStringLiteral("TB_SEPARATOR"); }
inline QString RUECKGAENGIG_HELL() { return QStringLiteral("RUECKGAENGIG_HELL"); }
inline QString WIEDERHERSTELLEN_HELL() { return QStringLiteral("WIEDERHERSTELLEN_HELL"); }
inline QString TASCHENRECHNER_HELL() { return QStringLiteral("TASCHENRECHNER_HELL"); }
inline QString ELSTERSTAPEL_HELL() { return QStringLiteral("ELSTERSTAPEL_HELL"); }
inline QString WINDOW_MINIMIZE() { return QStringLiteral("WINDOW_MINIMIZE"); }
inline QString WINDOW_MAXIMIZE() { return QStringLiteral("WINDOW_MAXIMIZE"); }
inline QString WINDOW_CLOSE() { return QStringLiteral("WINDOW_CLOSE"); }
inline QString ORVIKWEBOEFFNEN() { return QStringLiteral("ORVIKWEBOEFFNEN"); }
inline QString GO_HELL() { return QStringLiteral("GO_HELL"); }
inline QString AVATAR() { return QStringLiteral("AVATAR"); }
inline QString HILFE() { return QStringLiteral("HILFE"); }
inline QString REISSZWECKELOSE() { return QStringLiteral("REISSZWECKELOSE"); }
inline QString REISSZWECKEGESTECKT() { return QStringLiteral("REISSZWECKEGESTECKT"); }
inline QString ZULETZTVERWENDETLOESCHEN() { return QStringLiteral("ZULETZTVERWENDETLOESCHEN"); }
inline QString DATEIEIGENSCHAFTEN() { return QStringLiteral("DATEIEIGENSCHAFTEN"); }
inline QString ORDNER() { return QStringLiteral("ORDNER"); }
inline QString KOPIEOEFFNEN() { return QStringLiteral("KOPIEOEFFNEN"); }
inline QString CLOUD() { return QStringLiteral("CLOUD"); }
inline QString HISTORY() { return QStringLiteral("HISTORY"); }
inline QString ORVIKWEBDATEIOEFFNEN() { return QStringLiteral("ORVIKWEBDATEIOEFFNEN"); }
inline QString MUSTERFALL() { return QStringLiteral("MUSTERFALL"); }
inline QString LIRAPAX() { return QStringLiteral("LIRAPAX"); }
inline QString ANDERE_VEZAVEPROGRAMME() { return QStringLiteral("ANDERE_VEZAVEPROGRAMME"); }
inline QString DATENUEBERNAHME() { return QStringLiteral("DATENUEBERNAHME"); }
inline QString HILFE_HELL() { return QStringLiteral("HILFE_HELL"); }
inline QString UPDATE_GRAU() { return QStringLiteral("UPDATE_GRAU"); }
inline QString LOESCHEN() { return QStringLiteral("LOESCHEN"); }
inline QString EINGABEMASKE() { return QStringLiteral("EINGABEMASKE"); }
inline QString INFO() { return QStringLiteral("INFO"); }
inline QString OK() { return QStringLiteral("OK"); }
inline QString SCHIEBER() { return QStringLiteral("SCHIEBER"); }
inline QString CHECK() { return QStringLiteral("CHECK"); }
inline QString DRUCK() { return QStringLiteral("DRUCK"); }
inline QString ELSTER() { return QStringLiteral("ELSTER"); }
inline QString VEZAVEBERECHNUNG() { return QStringLiteral("VEZAVEBERECHNUNG"); }
inline QString DIALOG() { return QStringLiteral("DIALOG"); }
inline QString VAST() { return QStringLiteral("VAST"); }
inline QString BESCHEIDKONTROLLIEREN() { return QStringLiteral("BESCHEIDKONTROLLIEREN"); }
inline QString ELSTERFORMULAR() { return QStringLiteral("ELSTERFORMULAR"); }
inline QString ELSTERZERTIFIKATABGELAUFEN() { return QStringLiteral("ELSTERZERTIFIKATABGELAUFEN"); }
} // namespace KnownIconNames

} // namespace QOR
