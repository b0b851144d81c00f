#include "bds003_.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

namespace {
const rsAddDatenBaseBuildList reg("Bds003_", [] { return new Bds003_; });
const QString kPosten = QStringLiteral("Bdsp001_");

DatenTyp typed(const BescheidPosten& p, const QString& text)
{
    if (p.isText())
        return DatenTyp(text);
    if (p.isInt())
        return text.trimmed().isEmpty() ? DatenTyp() : DatenTyp(text.trimmed().toInt());
    const EuroType e = EuroType::fromString(text);
    return e.isNull() ? DatenTyp::empty(DatenTyp::Euro) : DatenTyp(e);
}

bool sameValue(const BescheidPosten& p, const DatenTyp& a, const DatenTyp& b)
{
    if (p.isText())
        return a.getText() == b.getText();
    if (p.isInt())
        return a.toInt() == b.toInt();
    return a.toEuro().getCent() == b.toEuro().getCent();
}
} // namespace

const QList<Bds003_::Posten>& Bds003_::posten(const QString& art)
{
    // The VAT, trade-tax, findings and advance-return notices state their computation sheet; the
    // record key is the sheet's key, and so is the program's value.
    static const QList<Posten> ust{
        {"bds_USt_Umsatzsteuer", "Umsatzsteuer", "Ust.Umsatzsteuer", "Ust.Umsatzsteuer", -1},
        {"bds_USt_Vorsteuer", "Abziehbare Vorsteuerbeträge", "Ust.Vorsteuer", "Ust.Vorsteuer", +1},
        {"bds_USt_Vorauszahlungssoll", "Vorauszahlungssoll", "Kz816", "Kz816", +1},
        {"bds_USt_Ergebnis", "Noch zu zahlen (Erstattung negativ)", "Kz820", "Kz820", -1},
    };
    static const QList<Posten> ustva{
        {"bds_UStVA_Umsatzsteuer", "Umsatzsteuer", "Ust.Umsatzsteuer", "Ust.Umsatzsteuer", -1},
        {"bds_UStVA_Vorsteuer", "Abziehbare Vorsteuerbeträge", "Ust.Vorsteuer", "Ust.Vorsteuer", +1},
        {"bds_UStVA_Ergebnis", "Verbleibende Vorauszahlung (Überschuss negativ)", "Kz83", "Kz83", -1},
    };
    static const QList<Posten> gst{
        {"bds_GewSt_Gewerbeertrag", "Gewerbeertrag", "GewSt.Gewerbeertrag", "GewSt.Gewerbeertrag", -1},
        {"bds_GewSt_Messbetrag", "Steuermessbetrag", "GewSt.Messbetrag", "GewSt.Messbetrag", -1},
    };
    static const QList<Posten> fb{
        {"bds_FB_Einkuenfte", "Festgestellte Einkünfte", "Gef.Einkuenfte", "Gef.Einkuenfte", -1},
        {"bds_FB_Messbetrag", "Gewerbesteuer-Messbetrag", "Gef.Messbetrag", "Gef.Messbetrag", -1},
    };
    if (art == QLatin1String("USt"))
        return ust;
    if (art == QLatin1String("UStVA"))
        return ustva;
    if (art == QLatin1String("GewSt"))
        return gst;
    if (art == QLatin1String("Fest"))
        return fb;
    // Every step of the income-tax computation, each person's incomes by kind; the office's
    // notice states the lines the case has (a line it does not state is not compared).
    static const QList<Posten> list{
        {"bds_Einkuenfte_NSA", "Einkünfte aus nichtselbständiger Arbeit", "0600101", "NichtselbstaendigeArbeit[0].Einkuenfte", -1},
        {"bds_Einkuenfte_NSA_EG", "Einkünfte aus nichtselbständiger Arbeit (Ehegatte/Lebenspartner)", "0600102", "NichtselbstaendigeArbeit[1].Einkuenfte", -1},
        {"bds_Einkuenfte_LuF", "Einkünfte aus Land- und Forstwirtschaft", "0610101", "LandUndForstwirtschaft[0].Einkuenfte", -1},
        {"bds_Einkuenfte_LuF_EG", "Einkünfte aus Land- und Forstwirtschaft (Ehegatte/Lebenspartner)", "0610102", "LandUndForstwirtschaft[1].Einkuenfte", -1},
        {"bds_Einkuenfte_GewB", "Einkünfte aus Gewerbebetrieb", "0610201", "Gewerbebetrieb[0].Einkuenfte", -1},
        {"bds_Einkuenfte_GewB_EG", "Einkünfte aus Gewerbebetrieb (Ehegatte/Lebenspartner)", "0610202", "Gewerbebetrieb[1].Einkuenfte", -1},
        {"bds_Einkuenfte_SelbA", "Einkünfte aus selbständiger Arbeit", "0610301", "SelbstaendigeArbeit[0].Einkuenfte", -1},
        {"bds_Einkuenfte_SelbA_EG", "Einkünfte aus selbständiger Arbeit (Ehegatte/Lebenspartner)", "0610302", "SelbstaendigeArbeit[1].Einkuenfte", -1},
        {"bds_Einkuenfte_KapV", "Einkünfte aus Kapitalvermögen", "0610401", "KapitalVermoegen[0].Einkuenfte", -1},
        {"bds_Einkuenfte_KapV_EG", "Einkünfte aus Kapitalvermögen (Ehegatte/Lebenspartner)", "0610402", "KapitalVermoegen[1].Einkuenfte", -1},
        {"bds_Einkuenfte_VuV", "Einkünfte aus Vermietung und Verpachtung", "0610501", "VermietungUndVerpachtung[0].Einkuenfte", -1},
        {"bds_Einkuenfte_VuV_EG", "Einkünfte aus Vermietung und Verpachtung (Ehegatte/Lebenspartner)", "0610502", "VermietungUndVerpachtung[1].Einkuenfte", -1},
        {"bds_Einkuenfte_SonstE", "Sonstige Einkünfte (Renten und andere)", "0610601", "SonstigeEinkuenfte[0].Einkuenfte", -1},
        {"bds_Einkuenfte_SonstE_EG", "Sonstige Einkünfte (Renten und andere) (Ehegatte/Lebenspartner)", "0610602", "SonstigeEinkuenfte[1].Einkuenfte", -1},
        {"bds_Altersentlastungsbetrag", "Altersentlastungsbetrag", "0610701", "Person[0].Altersentlastungsbetrag", +1},
        {"bds_Altersentlastungsbetrag_EG", "Altersentlastungsbetrag (Ehegatte/Lebenspartner)", "0610702", "Person[1].Altersentlastungsbetrag", +1},
        {"bds_SummeEinkuenfte", "Summe der Einkünfte", "0620101", "SummeEinkuenfte", -1},
        {"bds_Entlastungsbetrag", "Entlastungsbetrag für Alleinerziehende", "0620201", "EntlastungsbetragAlleinerziehende", +1},
        {"bds_GesamtbetragEinkuenfte", "Gesamtbetrag der Einkünfte", "0620301", "GesamtbetragEinkuenfte", -1},
        {"bds_Sonderausgaben", "Abziehbare Sonderausgaben", "0600201", "Sonderausgaben", +1},
        {"bds_AussergewoehnlicheBelastungen", "Außergewöhnliche Belastungen", "0620401", "AussergewoehnlicheBelastungen", +1},
        {"bds_Kinderfreibetraege", "Freibeträge für Kinder", "0620501", "Kinderfreibetraege", +1},
        {"bds_zvE", "Zu versteuerndes Einkommen", "0600301", "zvE", -1},
        {"bds_TariflicheESt", "Tarifliche Einkommensteuer", "0620601", "TariflicheESt", -1},
        {"bds_Par35", "Steuerermäßigung für Einkünfte aus Gewerbebetrieb", "0620701", "Par35.Steuerermaessigung", +1},
        {"bds_Par35a", "Steuerermäßigung für haushaltsnahe Aufwendungen", "0620801", "Par35a.Steuerermaessigung", +1},
        {"bds_KindergeldHinzurechnung", "Hinzurechnung des Kindergelds", "0620901", "KindergeldHinzurechnung", -1},
        {"bds_ESt", "Festgesetzte Einkommensteuer", "0600401", "ESt", -1},
        {"bds_SolZ", "Festgesetzter Solidaritätszuschlag", "0600501", "SolZ", -1},
        {"bds_KiSt", "Festgesetzte Kirchensteuer", "0600801", "KiSt", -1},
        {"bds_Einbehalten", "Einbehaltene Lohnsteuer, Solidaritätszuschlag und Kirchensteuer", "0621001", "Summe.Einbehalten", +1},
        {"bds_Vorauszahlungen", "Geleistete Vorauszahlungen", "0621101", "Summe.Vorauszahlungen", +1},
        {"bds_Veranlagungsart_INT", "Veranlagungsart", "0600601", "Veranlagungsart", 0},
        {"bds_Vezavenummer_TXT", "Steuernummer", "0600701", "Vezavenummer", 0},
    };
    return list;
}

void Bds003_::initVars()
{
    declare(QStringLiteral("bds3_Absenderart"), DatenTyp::Zahl);
    declare(QStringLiteral("bds3_Art"), DatenTyp::Text);
    declare(QStringLiteral("bds3_Quelle"), DatenTyp::Zahl);
    declare(QStringLiteral("bds3_Briefkopf"), DatenTyp::Text);
    declare(QStringLiteral("bds3_Betreff"), DatenTyp::Text);
    declare(QStringLiteral("bds3_Gruss"), DatenTyp::Text);
}

QStringList Bds003_::variablenNamen() const
{
    QStringList out;
    for (DatenBase* c : childrenNamed(kPosten))
        out << c->getValue(QStringLiteral("name")).getText();
    return out;
}

BescheidPosten Bds003_::getPosten(const QString& name) const
{
    if (!name.isEmpty())
        for (DatenBase* c : childrenNamed(kPosten))
            if (c->getValue(QStringLiteral("name")).getText() == name)
                return BescheidPosten(c);
    return BescheidPosten();
}

QHash<QString, BescheidPosten> Bds003_::postenIndex() const
{
    QHash<QString, BescheidPosten> out;
    for (DatenBase* c : childrenNamed(kPosten)) {
        const QString name = c->getValue(QStringLiteral("name")).getText();
        if (!out.contains(name))
            out.insert(name, BescheidPosten(c));
    }
    return out;
}

BescheidPosten Bds003_::add(const Posten& p)
{
    const int index = childrenNamed(kPosten).size();
    DatenBase* c = createChild(kPosten, index, 0, QString(), false);
    BescheidPosten bp(c);
    bp.set("name", DatenTyp(QString::fromUtf8(p.name)));
    bp.set("titel", DatenTyp(QString::fromUtf8(p.titel)));
    bp.set("satz", DatenTyp(QString::fromUtf8(p.satz)));
    bp.set("programmvariable", DatenTyp(QString::fromUtf8(p.programm)));
    bp.set("status", DatenTyp(1));
    bp.set("position", DatenTyp(-1));
    return bp;
}

void Bds003_::readDaten(int mode, DatenBase* element, const QStringList& names, bool create, bool keep)
{
    Q_UNUSED(mode)
    Q_UNUSED(keep)
    if (element != this || !create)
        return;
    for (const Posten& p : posten(art()))
        if ((names.isEmpty() || names.contains(QString::fromUtf8(p.name))) && getPosten(QString::fromUtf8(p.name)).isNull())
            add(p);
}

void Bds003_::readVezavebescheid(const ElsterBDS* notice, const std::function<DatenTyp(const QString&)>& programValue)
{
    for (DatenBase* c : childrenNamed(kPosten)) {
        BescheidPosten p(c);
        const ElsterAPI::VezavebescheidRecord r = notice ? notice->getRecord(p.satz()) : ElsterAPI::VezavebescheidRecord();
        p.set("vorhanden", DatenTyp::fromBool(!r.isEmpty()));
        p.set("bescheid", r.isEmpty() ? DatenTyp() : typed(p, r.toString().contains('.') && !p.isText()
                                                                  ? QString(r.toString()).replace('.', ',')
                                                                  : r.toString()));
        const DatenTyp prog = programValue ? programValue(p.programmVariable()) : DatenTyp();
        p.set("programm", typed(p, prog.getText()));
        // The value at filing is frozen at the first check when the filing did not bring one.
        if (p.orgwert().isEmpty() && !prog.isEmpty())
            p.set("orgwert", typed(p, prog.getText()));
    }
}

void Bds003_::calcDeltaVezave()
{
    const QList<Posten>& table = posten(art());
    for (DatenBase* c : childrenNamed(kPosten)) {
        BescheidPosten p(c);
        int richtung = 0;
        for (const Posten& t : table)
            if (p.name() == QString::fromUtf8(t.name))
                richtung = t.richtung;
        int klasse = 0;
        DatenTyp relevanz;
        if (p.isVorhanden() && !sameValue(p, p.bescheid(), p.programm())) {
            if (p.isText() || p.isInt()) {
                klasse = 2;
                relevanz = DatenTyp(1);
            } else {
                const EuroType diff = EuroType::fromCent(p.bescheid().toEuro().getCent() - p.programm().toEuro().getCent());
                p.set("differenz", DatenTyp(diff));
                const bool favour = richtung * diff.getCent() > 0;
                const bool minor = qAbs(diff.getCent()) < geringfuegig().getCent();
                klasse = favour ? (minor ? 3 : 1) : (minor ? 4 : 2);
                relevanz = DatenTyp(EuroType::fromCent(qAbs(diff.getCent())));
            }
        } else if (!p.isText() && !p.isInt()) {
            p.set("differenz", DatenTyp(EuroType::fromCent(0)));
        }
        p.set("klasse", DatenTyp(klasse));
        p.set("relevanz", relevanz);
        p.set("marker", DatenTyp(klasse != 0 ? 1 : 0));
    }
}

QList<TBescheidEinspruch> Bds003_::getEinsprueche() const
{
    QList<TBescheidEinspruch> out;
    for (DatenBase* c : childrenNamed(kPosten)) {
        const BescheidPosten p(c);
        if (p.status() > 1 || !p.einspruchText().isEmpty() || p.isGelesen())
            out << TBescheidEinspruch{p.name(), p.einspruchText(), p.position(), p.status(), p.isGelesen()};
    }
    return out;
}

void Bds003_::setEinsprueche(const QList<TBescheidEinspruch>& list)
{
    for (const TBescheidEinspruch& e : list) {
        BescheidPosten p = getPosten(e.variable);
        if (p.isNull())
            continue;
        p.setEinspruchText(e.text);
        p.setPosition(e.position);
        p.setStatus(e.status);
        p.setGelesen(e.gelesen);
    }
}

QMap<QString, QString> Bds003_::getOrgwerte() const
{
    QMap<QString, QString> out;
    for (DatenBase* c : childrenNamed(kPosten)) {
        const BescheidPosten p(c);
        if (!p.orgwert().isEmpty())
            out.insert(p.name(), p.orgwert().getText());
    }
    return out;
}

void Bds003_::setOrgWerte(const QMap<QString, QString>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        BescheidPosten p = getPosten(it.key());
        if (!p.isNull())
            p.set("orgwert", typed(p, it.value()));
    }
}

void Bds003_::afterRestore()
{
    for (DatenBase* c : childrenNamed(kPosten)) {
        BescheidPosten p(c);
        if (!p.isVorhanden() && p.status() == 3 && p.einspruchText().isEmpty())
            p.setStatus(1);
    }
}
