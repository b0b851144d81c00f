#pragma once
#include "bescheidpruefungdefinition.h"
#include "bescheidpruefungline.h"
#include "qorservices512/besitzer.h"
#include <QDomElement>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QVector>

class Bds003_;

namespace QOR {

class BescheidpruefungWizardData;

// Compares the owner's notice with the program's values as the check definition prescribes and
// writes the check document: basic data and four overviews of check lines (JSON).
class BescheidpruefungCore
{
public:
    enum Uebersicht { Relevant = 0, Ungeprueft = 1, Geprueft = 2, Alles = 3 };

    // With a live data object the core shares it (and its owner); without one it creates and
    // loads its own.
    BescheidpruefungCore(BescheidpruefungWizardData* data, QorServices::BesitzerType owner);
    ~BescheidpruefungCore();
    BescheidpruefungCore(const BescheidpruefungCore&) = delete;
    BescheidpruefungCore& operator=(const BescheidpruefungCore&) = delete;

    bool createBescheidpruefungDocument(QString& json, bool plain, QMap<int, QVector<BescheidpruefungLine>>& uebersichten,
                                        QVector<BescheidpruefungLine>& geaendert);
    QJsonObject createGrunddaten() const;
    QorServices::BesitzerType getBesitzer() const { return m_owner; }
    Bds003_* getBescheidDaten() const;
    BescheidpruefungWizardData* data() const { return m_data; }

    bool readAndCheckCondition(const QDomElement& e, bool& result) { return m_reader.readAndCheckCondition(e, result); }
    bool readAndCheckConditionGroup(const QDomElement& e, bool& result) { return m_reader.readAndCheckConditionGroup(e, result); }
    void readConditionGroups(const QDomElement& e) { m_reader.readConditionGroups(e); }
    bool readTextElem(const QDomElement& e, const QString& tag, QString& text, bool expand)
    {
        return m_reader.readTextElem(e, tag, text, expand);
    }
    bool getLineValues(const QDomElement& e, BescheidpruefungDefinitionReader::LineValues& v) { return m_reader.getLineValues(e, v); }
    DocumentCreationTexte getBescheidTexte(const QString& varname, const QString& label);
    QMap<QString, bool>& conditionGroups() { return m_reader.groups(); }

private:
    int m_uebersicht = Alles;
    bool m_plain = false;
    QPointer<BescheidpruefungWizardData> m_data;
    bool m_ownsData = false;
    QorServices::BesitzerType m_owner;
    BescheidpruefungDefinitionReader m_reader{BescheidpruefungDefinitionReader::Core};
    QHash<QString, DocumentCreationTexte> m_texte;   // per build: the texts do not change within one
};

} // namespace QOR
