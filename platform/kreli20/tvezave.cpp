#include "tvezave.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QFile>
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

int TVezave::compareDOMTree(const QFileInfo& caseFile, bool, bool, bool, bool, bool) const
{
    QFile f(referenceFile(caseFile));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll() == referenceBytes(*this) ? 0 : 1;
}
