#include "kgui20/wizards/abrufeinrichtungwizard_.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const rsAddDatenBaseBuildList regAbruf(QString::fromLatin1(AbrufEinrichtungWizard_::ClassName),
                                       [] { return new AbrufEinrichtungWizard_; });
}

const char* const AbrufEinrichtungWizard_::ClassName = "AbrufEinrichtungWizard_";

AbrufEinrichtungWizard_::AbrufEinrichtungWizard_() : DatenBase(QString::fromLatin1(ClassName)) {}

void AbrufEinrichtungWizard_::initVars()
{
    declare(QStringLiteral("zelmkontoId"), DatenTyp::Text);
    declare(QStringLiteral("zelmkontoName"), DatenTyp::Text);
}

QList<AbrufEinrichtung_AStPersonInfo> AbrufEinrichtungWizard_::getPersonenFromFall()
{
    QList<AbrufEinrichtung_AStPersonInfo> out;
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    if (!pn)
        return out;
    const Person stpfl = pn->person(0);
    out << AbrufEinrichtung_AStPersonInfo(1, 0, stpfl.vorname, stpfl.nachname);
    if (pn->getBeideEintragen()) {
        const Person spouse = pn->person(1);
        out << AbrufEinrichtung_AStPersonInfo(2, 1, spouse.vorname, spouse.nachname);
    }
    for (int i = 0; i < pn->childCount(); ++i)
        if (const Person* child = pn->getPerson(2 + i))
            out << AbrufEinrichtung_AStPersonInfo(3, 2 + i, child->vorname, child->nachname);
    return out;
}

void AbrufEinrichtungWizard_::initAfterOpen() { m_error = 0; }

int AbrufEinrichtungWizard_::setStatusResponse(const QByteArray& bytes)
{
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    m_error = o.value(QStringLiteral("error")).toInt(0);
    return m_error;
}

void AbrufEinrichtungWizard_::setAStError(const QByteArray&, int code) { m_error = code; }

void AbrufEinrichtungWizard_::personenEinrichten(bool, QString& title, QString& text)
{
    title.clear();
    text.clear();
    if (m_error != 0) {
        title = QStringLiteral("Abrufservice");
        text = QStringLiteral("Der Abrufservice konnte nicht eingerichtet werden (Fehler %1).").arg(m_error);
        return;
    }
    rsZuzudiDozarUtils::PersonenStatusListe persons;
    for (const AbrufEinrichtung_AStPersonInfo& p : getPersonenFromFall())
        if (p.isValid())
            persons << qMakePair(p.getNumber(), rsZuzudiDozarUtils::PersonenStatus{QStringLiteral("beantragt"), QDate::currentDate()});
    rsZuzudiDozarUtils::saveAbrufStatus(QOR::UserGlobalId(getValue(QStringLiteral("zelmkontoId")).toQString()),
                                        QString(), rsZuzudiDozarUtils::AbrufBeantragt, persons);
}
