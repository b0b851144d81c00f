#include "kcore20/elster/erklaerungsdatensatz.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include <QDomDocument>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

namespace ElsterAPI {

namespace {
const char* const kDatensatzRoot = "Einkommensteuererklaerung";

bool datensatzGehoertZu(const QString& path, int owner)
{
    if (owner != 1)
        return true;
    // A separate return of the taxpayer carries nothing of the spouse.
    return !path.contains(QLatin1String("_[F]")) && !path.contains(QLatin1String("Aa0006_"));
}

void datensatzSammeln(const DatenBase* e, int owner, QList<ErklaerungFeld>& out)
{
    const QString path = e->path();
    if (!datensatzGehoertZu(path, owner))
        return;
    const Varlist& vars = e->vars();
    for (int i = 0; i < vars.size(); ++i) {
        const DatenTyp v = vars.at(i).value();
        if (v.isEmpty() || !DatenTyp::isTyp(v.getTyp()) || v.typ() == DatenTyp::Leer)
            continue;
        out << ErklaerungFeld{path, vars.at(i).name(), v};
    }
    for (const DatenBase* c : e->children())
        datensatzSammeln(c, owner, out);
}
} // namespace

QStringList Erklaerungsdatensatz::bereiche()
{
    return {QStringLiteral("Aa_"), QStringLiteral("Ad_"), QStringLiteral("Ea_"), QStringLiteral("So_"), QStringLiteral("Ab_"),
            QStringLiteral("Ki_")};
}

QStringList Erklaerungsdatensatz::bereiche(TaxDataType type)
{
    const QString ad = QStringLiteral("Ad_");
    switch (type) {
    case DatenartESt: return bereiche();
    case DatenartLStErm: return {QStringLiteral("Aa_"), ad, QStringLiteral("Ea_"), QStringLiteral("Ki_")};
    case DatenartFeststellung: return {ad, QStringLiteral("Gef_")};
    case DatenartUSt: return {ad, QStringLiteral("Ust_")};
    case DatenartGewSt: return {ad, QStringLiteral("Gst_")};
    case DatenartUStVA:
    case DatenartUStSVZ: return {ad, QStringLiteral("Va_")};
    case DatenartEUER: return {ad};
    case DatenartUnbekannt: break;
    }
    return {};
}

Erklaerungsdatensatz Erklaerungsdatensatz::fromCase(const DatenBase* fall, int owner)
{
    return fromCase(fall, owner, bereiche());
}

Erklaerungsdatensatz Erklaerungsdatensatz::fromCase(const DatenBase* fall, int owner, const QStringList& areas)
{
    Erklaerungsdatensatz d;
    d.besitzer = owner;
    // The return is for the tax year the case is kept in, not the program's year.
    if (const GlobalInst* g = QOR::global::GetGlobal())
        d.jahr = g->getVezavejahr_4(0);
    if (!fall)
        return d;
    for (const DatenBase* area : fall->children())
        if (areas.contains(area->name()))
            datensatzSammeln(area, owner, d.felder);
    const DatenTyp stnr = d.wert(QStringLiteral("Ad_[M]\\Ad0031_[%1]").arg(owner == 2 ? 1 : 0), QStringLiteral("ad31_StNr"));
    d.steuernummer = stnr.getText();
    if (d.steuernummer.isEmpty())
        d.steuernummer = d.wert(QStringLiteral("ad31_StNr")).getText();
    return d;
}

DatenTyp Erklaerungsdatensatz::wert(const QString& element, const QString& name) const
{
    for (const ErklaerungFeld& f : felder)
        if (f.name == name && (f.element == element || f.element == element + QLatin1String("[0]")))
            return f.wert;
    return DatenTyp();
}

DatenTyp Erklaerungsdatensatz::wert(const QString& name) const
{
    for (const ErklaerungFeld& f : felder)
        if (f.name == name)
            return f.wert;
    return DatenTyp();
}

QString Erklaerungsdatensatz::toJson(TaxDataType type, const QString& shortName) const
{
    QJsonArray fields;
    for (const ErklaerungFeld& f : felder)
        fields.append(QJsonObject{{QStringLiteral("element"), f.element},
                                  {QStringLiteral("name"), f.name},
                                  {QStringLiteral("typ"), int(f.wert.getTyp())},
                                  {QStringLiteral("wert"), f.wert.toStorage()}});
    const QJsonObject o{{QStringLiteral("datenart"), shortName},
                        {QStringLiteral("datenartNummer"), int(type)},
                        {QStringLiteral("jahr"), jahr},
                        {QStringLiteral("besitzer"), besitzer},
                        {QStringLiteral("steuernummer"), steuernummer},
                        {QStringLiteral("felder"), fields}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

QByteArray Erklaerungsdatensatz::toXml() const
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QLatin1String(kDatensatzRoot));
    x.writeAttribute(QStringLiteral("jahr"), QString::number(jahr));
    x.writeAttribute(QStringLiteral("besitzer"), QString::number(besitzer));
    x.writeAttribute(QStringLiteral("authentifiziert"), authentifiziert ? QStringLiteral("1") : QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("testfall"), test ? QStringLiteral("1") : QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("bescheidrueckuebermittlung"), bescheidRueck ? QStringLiteral("1") : QStringLiteral("0"));
    x.writeTextElement(QStringLiteral("Steuernummer"), steuernummer);
    x.writeTextElement(QStringLiteral("Transferticket"), ticket);
    x.writeTextElement(QStringLiteral("Zeitpunkt"), zeitpunkt.toString(Qt::ISODate));
    x.writeStartElement(QStringLiteral("Daten"));
    for (const ErklaerungFeld& f : felder) {
        x.writeStartElement(QStringLiteral("Feld"));
        x.writeAttribute(QStringLiteral("element"), f.element);
        x.writeAttribute(QStringLiteral("name"), f.name);
        x.writeAttribute(QStringLiteral("typ"), QString::number(f.wert.getTyp()));
        x.writeCharacters(f.wert.toStorage());
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

Erklaerungsdatensatz Erklaerungsdatensatz::fromXml(const QByteArray& xml, QString* error)
{
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return Erklaerungsdatensatz();
    };
    QDomDocument doc;
    QString parseError;
    int line = 0;
    if (!doc.setContent(xml, &parseError, &line))
        return refuse(QStringLiteral("kein gültiges XML (Zeile %1: %2)").arg(line).arg(parseError));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String(kDatensatzRoot))
        return refuse(QStringLiteral("keine Einkommensteuererklärung"));
    Erklaerungsdatensatz d;
    bool ok = false;
    d.jahr = root.attribute(QStringLiteral("jahr")).toInt(&ok);
    if (!ok)
        return refuse(QStringLiteral("Steuerjahr fehlt"));
    d.besitzer = root.attribute(QStringLiteral("besitzer"), QStringLiteral("3")).toInt();
    d.authentifiziert = root.attribute(QStringLiteral("authentifiziert")) == QLatin1String("1");
    d.test = root.attribute(QStringLiteral("testfall")) == QLatin1String("1");
    d.bescheidRueck = root.attribute(QStringLiteral("bescheidrueckuebermittlung"), QStringLiteral("1")) == QLatin1String("1");
    d.steuernummer = root.firstChildElement(QStringLiteral("Steuernummer")).text();
    d.ticket = root.firstChildElement(QStringLiteral("Transferticket")).text();
    d.zeitpunkt = QDateTime::fromString(root.firstChildElement(QStringLiteral("Zeitpunkt")).text(), Qt::ISODate);
    if (d.ticket.isEmpty() || !d.zeitpunkt.isValid())
        return refuse(QStringLiteral("Transferticket oder Zeitpunkt fehlt"));
    const QDomElement daten = root.firstChildElement(QStringLiteral("Daten"));
    for (QDomElement f = daten.firstChildElement(QStringLiteral("Feld")); !f.isNull(); f = f.nextSiblingElement(QStringLiteral("Feld"))) {
        const QString element = f.attribute(QStringLiteral("element"));
        const QString name = f.attribute(QStringLiteral("name"));
        const int typ = f.attribute(QStringLiteral("typ")).toInt(&ok);
        if (element.isEmpty() || name.isEmpty() || !ok || !DatenTyp::isTyp(typ))
            return refuse(QStringLiteral("Feld ohne Element, Name oder Typ"));
        bool valueOk = false;
        const DatenTyp v = DatenTyp::fromStorage(DatenTyp::Typ(typ), f.text(), &valueOk);
        if (!valueOk)
            return refuse(QStringLiteral("Wert von %1 nicht lesbar").arg(name));
        d.felder << ErklaerungFeld{element, name, v};
    }
    if (d.felder.isEmpty())
        return refuse(QStringLiteral("keine Daten"));
    if (error)
        error->clear();
    return d;
}

Erklaerungsdatensatz Erklaerungsdatensatz::fromElsterXml(const QByteArray& xml, QString* error)
{
    QDomDocument doc;
    if (!doc.setContent(xml) || doc.documentElement().tagName() != QLatin1String("Elster"))
        return fromXml(xml, error);
    const QDomNodeList sets = doc.elementsByTagName(QLatin1String(kDatensatzRoot));
    if (sets.isEmpty())
        return fromXml(xml, error);
    QDomDocument inner;
    inner.appendChild(inner.importNode(sets.at(0), true));
    return fromXml(inner.toByteArray(), error);
}

Erklaerungsdatensatz Erklaerungsdatensatz::fromElsterText(const QString& text, QString* error)
{
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    body.replace(declaration, QString());
    return fromElsterXml(body.toUtf8(), error);
}

std::unique_ptr<Vezave> Erklaerungsdatensatz::buildCase() const
{
    std::unique_ptr<Vezave> fall(new Vezave);
    for (const ErklaerungFeld& f : felder)
        if (DatenBase* e = fall->GetDB(f.element, false, true, true))
            e->setValue(f.name, f.wert);
    return fall;
}

} // namespace ElsterAPI
