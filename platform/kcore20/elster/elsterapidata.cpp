#include "kcore20/elster/elsterapidata.h"
#include "kcore20/globalinst.h"
#include <QCoreApplication>
#include <QJsonArray>
#include <QPasswordDigestor>

namespace ElsterAPI {

QString shortName(TaxDataType type)
{
    switch (type) {
    case DatenartESt: return QStringLiteral("ESt");
    case DatenartEUER: return QStringLiteral("EUER");
    case DatenartFeststellung: return QStringLiteral("Fest");
    case DatenartUSt: return QStringLiteral("USt");
    case DatenartLStErm: return QStringLiteral("LStErm");
    case DatenartGewSt: return QStringLiteral("GewSt");
    case DatenartUStVA: return QStringLiteral("UStVA");
    case DatenartUStSVZ: return QStringLiteral("UStSVZ");
    case DatenartUnbekannt: break;
    }
    return QStringLiteral("Datenart%1").arg(int(type));
}

int VezavebescheidData::getDatatype() const
{
    const QString type = m_records.value(QStringLiteral("Datenart"));
    for (int t = DatenartESt; t <= DatenartUStSVZ; ++t)
        if (shortName(TaxDataType(t)) == type)
            return t;
    return DatenartESt;
}

QString VezaveData::toShortString() const { return shortName(m_type); }

QJsonObject VezaveData::toJsonObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("datenart"), shortName(m_type));
    o.insert(QStringLiteral("jahr"), m_year);
    o.insert(QStringLiteral("steuernummer"), m_stnr);
    o.insert(QStringLiteral("hersteller"),
             QJsonObject{{QStringLiteral("name"), m_producer.getName()}, {QStringLiteral("version"), m_producer.getVersion()}});
    return o;
}

VezaveData VezaveData::fromJsonObject(const QJsonObject& o)
{
    VezaveData d;
    const QString type = o.value(QStringLiteral("datenart")).toString();
    for (int t = DatenartESt; t <= DatenartUStSVZ; ++t)
        if (shortName(TaxDataType(t)) == type)
            d.m_type = TaxDataType(t);
    d.m_year = o.value(QStringLiteral("jahr")).toInt();
    d.m_stnr = o.value(QStringLiteral("steuernummer")).toString();
    const QJsonObject p = o.value(QStringLiteral("hersteller")).toObject();
    d.m_producer = Producer(p.value(QStringLiteral("name")).toString(), p.value(QStringLiteral("version")).toString());
    return d;
}

CertificateInfo::CertificateInfo(const VezavebescheidKey& key, const Configuration&)
{
    QJsonParseError error{};
    const QJsonObject o = QJsonDocument::fromJson(key.getBytes(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return;
    const QString id = o.value(QStringLiteral("kennung")).toString();
    if (id.isEmpty())
        return;
    m_properties.insert(QStringLiteral("Kennung"), id);
    m_properties.insert(QStringLiteral("Name"), o.value(QStringLiteral("name")).toString());
}

namespace {
QJsonObject personObject(const Person& p)
{
    return QJsonObject{{QStringLiteral("name"), p.getName()},
                       {QStringLiteral("strasse"), p.getStrasse()},
                       {QStringLiteral("plz"), p.getPLZ()},
                       {QStringLiteral("ort"), p.getOrt()}};
}

QString render(QJsonObject o, const VersionInfo& version, bool withVersion, QJsonDocument::JsonFormat format)
{
    if (withVersion)
        o.insert(QStringLiteral("ericVersion"), version.toString());
    // QJsonObject keeps its keys sorted: the text depends on the data alone.
    QString text = QString::fromUtf8(QJsonDocument(o).toJson(format));
    if (format == QJsonDocument::Compact)
        text.remove(QLatin1Char('\n'));
    return text;
}
} // namespace

QString EinspruchData::toJson(QJsonDocument::JsonFormat format, bool withVersion) const
{
    QJsonArray reasons;
    for (const BegruendungItem& r : m_reasons)
        reasons.append(QJsonObject{{QStringLiteral("titel"), r.getTitel()}, {QStringLiteral("text"), r.getText()},
                                   {QStringLiteral("kennzeichen"), r.getFlag()}});
    QJsonObject o;
    o.insert(QStringLiteral("besitzer"), m_owner);
    o.insert(QStringLiteral("bescheiddatum"), m_datum.toString(Qt::ISODate));
    o.insert(QStringLiteral("person"), personObject(m_person));
    o.insert(QStringLiteral("begruendungen"), reasons);
    o.insert(QStringLiteral("aussetzungDerVollziehung"), m_adv);
    o.insert(QStringLiteral("steuerdaten"), m_data.toJsonObject());
    o.insert(QStringLiteral("version"), m_version.toString());
    return render(o, m_version, withVersion, format);
}

EinspruchData EinspruchData::fromJson(const QString& text, QJsonParseError& error)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return EinspruchData();
    auto refuse = [&error] {
        error.error = QJsonParseError::IllegalValue;
        error.offset = 0;
        return EinspruchData();
    };
    const QJsonObject o = doc.object();
    const int owner = o.value(QStringLiteral("besitzer")).toInt(0);
    if (!doc.isObject() || owner < 1 || owner > 3 || !o.value(QStringLiteral("begruendungen")).isArray())
        return refuse();
    QList<BegruendungItem> reasons;
    for (const QJsonValue& v : o.value(QStringLiteral("begruendungen")).toArray()) {
        const QJsonObject r = v.toObject();
        if (!r.value(QStringLiteral("text")).isString() || r.value(QStringLiteral("text")).toString().trimmed().isEmpty())
            return refuse();
        reasons << BegruendungItem(r.value(QStringLiteral("titel")).toString(), r.value(QStringLiteral("text")).toString(),
                                   r.value(QStringLiteral("kennzeichen")).toBool());
    }
    if (reasons.isEmpty())
        return refuse();
    const QJsonObject p = o.value(QStringLiteral("person")).toObject();
    EinspruchData d;
    d.m_owner = owner;
    d.m_datum = QDate::fromString(o.value(QStringLiteral("bescheiddatum")).toString(), Qt::ISODate);
    d.m_person = Person(p.value(QStringLiteral("name")).toString(), p.value(QStringLiteral("strasse")).toString(),
                        p.value(QStringLiteral("plz")).toString(), p.value(QStringLiteral("ort")).toString());
    d.m_reasons = reasons;
    d.m_adv = o.value(QStringLiteral("aussetzungDerVollziehung")).toBool();
    d.m_data = VezaveData::fromJsonObject(o.value(QStringLiteral("steuerdaten")).toObject());
    d.m_version = VersionInfo(o.value(QStringLiteral("version")).toString());
    return d;
}

QString BelegnachreichungData::toJson(QJsonDocument::JsonFormat format, bool withVersion) const
{
    QJsonArray belege;
    for (const BelegPDFFile& b : m_belege) {
        const PDFFile f = b.getPDFFile();
        belege.append(QJsonObject{{QStringLiteral("datei"), f.getFilePath()},
                                  {QStringLiteral("name"), f.getName()},
                                  {QStringLiteral("inhalt"), QString::fromLatin1(f.getContent().toBase64())}});
    }
    QJsonObject o;
    o.insert(QStringLiteral("besitzer"), m_owner);
    o.insert(QStringLiteral("belege"), belege);
    o.insert(QStringLiteral("beschreibungen"), QJsonArray::fromStringList(m_texts));
    o.insert(QStringLiteral("steuerdaten"), m_data.toJsonObject());
    o.insert(QStringLiteral("version"), m_version.toString());
    return render(o, m_version, withVersion, format);
}

QByteArray pinCheckValue(const QString& pin, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt, 10000, 32);
}

Producer currentProducer()
{
    return Producer(QOR::global::GetGlobal()->getProgramName(), QCoreApplication::applicationVersion());
}

VersionInfo currentEricVersion() { return VersionInfo(QStringLiteral("lokal-%1").arg(Service::componentYear())); }

} // namespace ElsterAPI
