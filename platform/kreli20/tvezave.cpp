#include "tvezave.h"
#include "QorSdkCore/wholefilewriter.h"
#include "kcore20/text/stringlistcompare.h"
#include "qorplatformapi512/rslog.h"
#include <QFileInfo>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include "vezaveberechnungstatic.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/eurotype.h"
#include <algorithm>

TVezave& TVezave::operator=(const TVezave& other)
{
    if (this == &other)
        return *this;
    static_cast<Varlist&>(*this) = other;
    m_year = other.m_year;
    m_veranlagungsart = other.m_veranlagungsart;
    m_gewaehlteVeranlagungsart = other.m_gewaehlteVeranlagungsart;
    m_grunddaten = other.m_grunddaten;
    m_personen = other.m_personen;
    m_eingaben = other.m_eingaben;
    m_nurPerson = other.m_nurPerson;
    m_ergebnis = other.m_ergebnis;
    for (int i = 0; i < VariantCount; ++i) {
        TVezave* copy = nullptr;
        if (m_copyMitMannFrau && other.MultiVezavePtr[i]) {
            copy = new TVezave(other.MultiVezavePtr[i]->m_year);
            copy->SetCopyMitMannFrauPtr(true);
            *copy = *other.MultiVezavePtr[i];
            copy->SetCopyMitMannFrauPtr(false);
        }
        setVariante(i, copy);
    }
    return *this;
}

TVezave::TVezave(int year) : m_year(year) {}

TVezave::~TVezave()
{
    for (TVezave*& v : MultiVezavePtr) {
        delete v;
        v = nullptr;
    }
}

Variable* TVezave::getVar(const QString& name, const QString&, bool create)
{
    Variable* v = find(name);
    if (!v && create)
        v = declare(name, DatenTyp::Leer);
    return v;
}

void TVezave::setVariante(int index, TVezave* variant)
{
    if (index < 0 || index >= VariantCount) {
        delete variant;
        return;
    }
    delete MultiVezavePtr[index];
    MultiVezavePtr[index] = variant;
}

int TVezave::SonderausgabenVerbleibenderVorwegabzug(double& hoechstbetrag, double& kuerzung, double& genutzt,
                                                    double& verbleibend) const
{
    hoechstbetrag = get(QStringLiteral("Vorwegabzug")).toDouble();
    kuerzung = get(QStringLiteral("VorwegabzugKuerzung")).toDouble();
    genutzt = get(QStringLiteral("VorwegabzugGenutzt")).toDouble();
    verbleibend = qMax(0.0, hoechstbetrag - kuerzung - genutzt);
    return verbleibend > 0.005 ? 1 : 0;
}

// ---- Calculation reference -------------------------------------------------------------------------

namespace {
QByteArray referenceBytes(const TVezave& v)
{
    QStringList names = v.names();
    std::sort(names.begin(), names.end());
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Referenzrechnung Jahr=\"%1\" Veranlagungsart=\"%2\">\n")
                      .arg(v.getJahr())
                      .arg(v.getVeranlagungsart());
    for (const QString& n : names) {
        const DatenTyp value = v.get(n);
        if (value.isEmpty())
            continue;
        xml += QStringLiteral("  <Wert Name=\"%1\">%2</Wert>\n").arg(n.toHtmlEscaped(), value.getText().toHtmlEscaped());
    }
    xml += QStringLiteral("</Referenzrechnung>\n");
    return xml.toUtf8();
}
} // namespace

QString TVezave::referenceFile(const QFileInfo& caseFile) { return caseFile.absoluteFilePath() + QStringLiteral(".testref"); }

bool TVezave::writeDOMTree(const QFileInfo& caseFile, bool, bool, bool, bool, bool) const
{
    return QOR::WholeFileWriter::writeAll(referenceFile(caseFile), referenceBytes(*this));
}

int TVezave::compareDOMTree(const QFileInfo& caseFile, bool, bool, bool, bool, bool createIfMissing) const
{
    const QString path = referenceFile(caseFile);
    QFile f(path);
    const QByteArray now = referenceBytes(*this);
    if (!f.open(QIODevice::ReadOnly)) {
        if (QFileInfo::exists(path)) {
            rs_logWarning(QStringLiteral("Referenz-Datei nicht zum Lesen geöffnet. (Datei: %1)").arg(path));
        } else if (createIfMissing) {
            rs_logWarning(QStringLiteral("Referenz-Datei nicht vorhanden. Diese wird jetzt automatisch erzeugt und steht beim nächsten Testlauf zur Verfügung. (Datei: %1)").arg(path));
            writeDOMTree(caseFile, true, false, false, false, false);
        } else {
            rs_logWarning(QStringLiteral("Referenz-Datei nicht vorhanden. (Datei: %1)").arg(path));
        }
        return -1;
    }
    const QByteArray stored = f.readAll();
    if (stored == now)
        return 0;
    // The differing values, each line of one side only.
    QStringList was = QString::fromUtf8(stored).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList is = QString::fromUtf8(now).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList diff = QOR::global::diffStringSlist(was, is);
    QStringList shown = diff.mid(0, 50);
    if (diff.size() > shown.size())
        shown << QStringLiteral("... (%1 weitere)").arg(diff.size() - shown.size());
    rs_logError(QStringLiteral("Berechnung und Referenzrechnung sind unterschiedlich. (Datei: %1)\n%2").arg(path, shown.join(QLatin1Char('\n'))));
    return 1;
}

// ---- XML exchange --------------------------------------------------------------------------------

namespace {
void writeValues(QXmlStreamWriter& out, const TVezave& v)
{
    QStringList names = v.names();
    std::sort(names.begin(), names.end());
    for (const QString& n : names) {
        const DatenTyp value = v.get(n);
        if (value.isEmpty())
            continue;
        out.writeStartElement(QStringLiteral("Wert"));
        out.writeAttribute(QStringLiteral("Name"), n);
        out.writeAttribute(QStringLiteral("Typ"), QString::number(int(value.typ())));
        out.writeCharacters(value.toStorage());
        out.writeEndElement();
    }
}

// One <Wert> of the own form into target; false with a message when it cannot be taken.
bool readValue(QXmlStreamReader& in, TVezave& target, QString& error, QStringList* found = nullptr)
{
    const QString name = in.attributes().value(QStringLiteral("Name")).toString();
    bool typOk = false;
    const int typ = in.attributes().value(QStringLiteral("Typ")).toInt(&typOk);
    const QString stored = in.readElementText();
    if (name.isEmpty() || !typOk) {
        error = QStringLiteral("Zeile %1: Wert ohne Name oder Typ.").arg(in.lineNumber());
        return false;
    }
    bool ok = false;
    const DatenTyp value = DatenTyp::fromStorage(DatenTyp::Typ(typ), stored, &ok);
    if (!ok || value.typ() == DatenTyp::Tabelle) {
        error = QStringLiteral("Zeile %1: Wert \"%2\" von %3 ist nicht lesbar.").arg(in.lineNumber()).arg(stored, name);
        return false;
    }
    target.set(name, value);
    if (found)
        *found << name;
    return true;
}
} // namespace

bool TVezave::importXMLData(VezaveDataXMLType type, const QString& xml, QString& messages)
{
    TVezave read(m_year);
    QStringList found;
    QString error;
    QXmlStreamReader in(xml);
    const QString rootName = type == SchaetzerXML ? QStringLiteral("VezaveSchaetzer") : QStringLiteral("Vezave");
    if (in.readNextStartElement()) {
        if (in.name() != rootName) {
            error = QStringLiteral("Wurzelelement \"%1\" statt \"%2\".").arg(in.name().toString(), rootName);
        } else if (type == SchaetzerXML) {
            while (error.isEmpty() && in.readNextStartElement()) {
                if (in.name() != QLatin1String("Eingabe")) {
                    error = QStringLiteral("Zeile %1: unbekanntes Element \"%2\".").arg(in.lineNumber()).arg(in.name().toString());
                    break;
                }
                const QString name = in.attributes().value(QStringLiteral("Name")).toString();
                const QString text = in.readElementText();
                if (name.isEmpty())
                    error = QStringLiteral("Zeile %1: Eingabe ohne Name.").arg(in.lineNumber());
                else
                    read.set(name, DatenTyp(text));
            }
        } else {
            read.m_year = in.attributes().value(QStringLiteral("Jahr")).toInt();
            read.m_veranlagungsart = in.attributes().value(QStringLiteral("Veranlagungsart")).toInt();
            while (error.isEmpty() && in.readNextStartElement()) {
                if (in.name() == QLatin1String("Wert")) {
                    readValue(in, read, error, &found);
                } else if (in.name() == QLatin1String("Variante")) {
                    bool ok = false;
                    const int index = in.attributes().value(QStringLiteral("Index")).toInt(&ok);
                    if (!ok || index < 0 || index >= VariantCount || read.MultiVezavePtr[index]) {
                        error = QStringLiteral("Zeile %1: Variante mit falschem Index.").arg(in.lineNumber());
                        break;
                    }
                    auto* variant = new TVezave(read.m_year);
                    read.setVariante(index, variant);
                    while (error.isEmpty() && in.readNextStartElement()) {
                        if (in.name() != QLatin1String("Wert"))
                            error = QStringLiteral("Zeile %1: unbekanntes Element \"%2\".").arg(in.lineNumber()).arg(in.name().toString());
                        else
                            readValue(in, *variant, error);
                    }
                } else {
                    error = QStringLiteral("Zeile %1: unbekanntes Element \"%2\".").arg(in.lineNumber()).arg(in.name().toString());
                }
            }
        }
    }
    if (error.isEmpty() && in.hasError())
        error = QStringLiteral("Zeile %1, Spalte %2: %3").arg(in.lineNumber()).arg(in.columnNumber()).arg(in.errorString());
    if (error.isEmpty() && in.tokenType() == QXmlStreamReader::Invalid)
        error = QStringLiteral("Die Datei enthält kein XML.");
    if (!error.isEmpty()) {
        messages = error;
        return false;
    }
    static_cast<Varlist&>(*this) = read;
    m_year = read.m_year;
    m_veranlagungsart = read.m_veranlagungsart;
    for (int i = 0; i < VariantCount; ++i) {
        setVariante(i, read.MultiVezavePtr[i]);
        read.MultiVezavePtr[i] = nullptr;
    }
    messages = found.join(QLatin1Char('\n'));
    return true;
}

int TVezave::writeDOMTree(QString& xml, bool, bool) const
{
    if (isEmpty())
        return 0;
    xml.clear();
    QXmlStreamWriter out(&xml);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("Vezave"));
    out.writeAttribute(QStringLiteral("Jahr"), QString::number(m_year));
    out.writeAttribute(QStringLiteral("Veranlagungsart"), QString::number(m_veranlagungsart));
    writeValues(out, *this);
    for (int i = 0; i < VariantCount; ++i) {
        if (!MultiVezavePtr[i])
            continue;
        out.writeStartElement(QStringLiteral("Variante"));
        out.writeAttribute(QStringLiteral("Index"), QString::number(i));
        writeValues(out, *MultiVezavePtr[i]);
        out.writeEndElement();
    }
    out.writeEndElement();
    out.writeEndDocument();
    return 1;
}
