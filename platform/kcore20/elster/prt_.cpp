#include <QJsonDocument>
#include <QJsonObject>
#include "kcore20/elster/prt_.h"

namespace {
const QString sep = QStringLiteral(";");
} // namespace

qorVaStDaten Prt_::vaSt(const QString& name) const
{
    const DatenBase* e = m_area ? m_area->child(name) : nullptr;
    if (!e)
        return qorVaStDaten();
    return qorVaStDaten(e->getValue(QStringLiteral("vast_Belege")).getText().split(sep, Qt::SkipEmptyParts),
                        e->getValue(QStringLiteral("vast_Uebernommen")).toInt());
}

void Prt_::setLastVaStData(const qorVaStDaten& data, bool vorjahr)
{
    if (!m_area)
        return;
    DatenBase* e = m_area->GetDB(vorjahr ? QStringLiteral("VaSt0002_") : QStringLiteral("VaSt0001_"));
    e->setValue(QStringLiteral("vast_Belege"), DatenTyp(data.getBelegeList().join(sep)));
    e->setValue(QStringLiteral("vast_Uebernommen"), DatenTyp(data.countAssumedBelege()));
}

QOR::KXADaten Prt_::kxa(const QString& name, QorServices::BesitzerType owner) const
{
    const DatenBase* e = m_area ? m_area->child(QStringLiteral("%1[%2]").arg(name).arg(int(owner))) : nullptr;
    const int status = e ? e->getValue(QStringLiteral("kxa_Status")).toInt() : 0;
    if (status < QOR::KXADatenEntry::Keiner || status > QOR::KXADatenEntry::Fehler)
        return QOR::KXADaten();
    return QOR::KXADaten(QOR::KXADatenEntry::Status(status));
}

void Prt_::setKXAStatus(bool belegnachreichung, QorServices::BesitzerType owner, QOR::KXADatenEntry::Status status)
{
    const QString name = belegnachreichung ? QStringLiteral("Kxa0002_") : QStringLiteral("Kxa0001_");
    if (m_area)
        m_area->GetDB(QStringLiteral("%1[%2]").arg(name).arg(int(owner)))->setValue(QStringLiteral("kxa_Status"), DatenTyp(int(status)));
}

QList<qorVaStDaten> Prt_::getVaStDatenList() const
{
    const qorVaStDaten last = getLastVaStData();
    return last.isEmpty() ? QList<qorVaStDaten>() : QList<qorVaStDaten>{last};
}

QStringList Prt_::getVastDUEHintInfoList(const QStringList&) const
{
    const DatenBase* e = m_area ? m_area->child(QStringLiteral("VaSt0001_")) : nullptr;
    return e ? e->getValue(QStringLiteral("vast_Hinweise")).getText().split(sep, Qt::SkipEmptyParts)
             : QStringList();
}

void Prt_::setVastDUEHintInfoList(const QStringList& hints)
{
    if (m_area)
        m_area->GetDB(QStringLiteral("VaSt0001_"))->setValue(QStringLiteral("vast_Hinweise"), DatenTyp(hints.join(sep)));
}

QString Prt_::getKXAKonto(QorServices::BesitzerType owner, QString* name) const
{
    const DatenBase* e = m_area ? m_area->child(QStringLiteral("Kxa0001_[%1]").arg(int(owner))) : nullptr;
    if (name)
        *name = e ? e->getValue(QStringLiteral("kxa_KontoName")).getText() : QString();
    return e ? e->getValue(QStringLiteral("kxa_Konto")).getText() : QString();
}

void Prt_::setKXAKonto(QorServices::BesitzerType owner, const QString& id, const QString& name)
{
    if (!m_area)
        return;
    DatenBase* e = m_area->GetDB(QStringLiteral("Kxa0001_[%1]").arg(int(owner)));
    e->setValue(QStringLiteral("kxa_Konto"), DatenTyp(id));
    e->setValue(QStringLiteral("kxa_KontoName"), DatenTyp(name));
}

QString QOR::KXADaten::toJSON() const
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("status"), int(m_status)}}).toJson(QJsonDocument::Indented));
}

bool QOR::KXADaten::fromJSON(const QString& text)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonValue v = doc.object().value(QStringLiteral("status"));
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (d != int(d) || d < KXADatenEntry::Keiner || d > KXADatenEntry::Fehler)
        return false;
    m_status = KXADatenEntry::Status(int(d));
    return true;
}
