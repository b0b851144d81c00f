#include "kcore20/elster/jahresvezavedata.h"
#include <QJsonArray>
#include <QJsonObject>

namespace ElsterAPI {

JahresvezaveData JahresvezaveData::fromXML(const QString& xml)
{
    JahresvezaveData d;
    d.m_data = Erklaerungsdatensatz::fromElsterText(xml, &d.m_error);
    return d;
}

bool JahresvezaveData::operator==(const JahresvezaveData& o) const
{
    const Erklaerungsdatensatz& a = m_data;
    const Erklaerungsdatensatz& b = o.m_data;
    if (a.jahr != b.jahr || a.besitzer != b.besitzer || a.steuernummer != b.steuernummer || a.ticket != b.ticket
        || a.zeitpunkt != b.zeitpunkt || a.authentifiziert != b.authentifiziert || a.test != b.test
        || a.bescheidRueck != b.bescheidRueck || a.felder.size() != b.felder.size())
        return false;
    for (int i = 0; i < a.felder.size(); ++i)
        if (a.felder[i].element != b.felder[i].element || a.felder[i].name != b.felder[i].name || a.felder[i].wert != b.felder[i].wert)
            return false;
    return true;
}

QString JahresvezaveData::toJson(QJsonDocument::JsonFormat format) const
{
    const QString text = m_data.toJson(m_type, m_shortName);
    return format == QJsonDocument::Indented ? text : QString::fromUtf8(QJsonDocument::fromJson(text.toUtf8()).toJson(format));
}

JahresvezaveData JahresvezaveData::fromJson(const QString& text, QJsonParseError& error)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return JahresvezaveData();
    auto refuse = [&error] {
        error.error = QJsonParseError::IllegalValue;
        error.offset = 0;
        return JahresvezaveData();
    };
    if (!doc.isObject())
        return refuse();
    const QJsonObject o = doc.object();
    const QJsonValue number = o.value(QStringLiteral("datenartNummer"));
    const int type = number.toInt(-1);
    if (!number.isDouble() || type < DatenartESt || type > DatenartUStSVZ || !o.value(QStringLiteral("jahr")).isDouble()
        || !o.value(QStringLiteral("felder")).isArray())
        return refuse();
    Erklaerungsdatensatz d;
    d.jahr = o.value(QStringLiteral("jahr")).toInt();
    d.besitzer = o.value(QStringLiteral("besitzer")).toInt(3);
    d.steuernummer = o.value(QStringLiteral("steuernummer")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("felder")).toArray()) {
        const QJsonObject f = v.toObject();
        const QString element = f.value(QStringLiteral("element")).toString();
        const QString name = f.value(QStringLiteral("name")).toString();
        const int typ = f.value(QStringLiteral("typ")).toInt(-1);
        if (element.isEmpty() || name.isEmpty() || !DatenTyp::isTyp(typ) || !f.value(QStringLiteral("wert")).isString())
            return refuse();
        bool ok = false;
        const DatenTyp wert = DatenTyp::fromStorage(DatenTyp::Typ(typ), f.value(QStringLiteral("wert")).toString(), &ok);
        if (!ok)
            return refuse();
        d.felder << ErklaerungFeld{element, name, wert};
    }
    if (d.felder.isEmpty())
        return refuse();
    return JahresvezaveData(TaxDataType(type), o.value(QStringLiteral("datenart")).toString(), d);
}

} // namespace ElsterAPI
