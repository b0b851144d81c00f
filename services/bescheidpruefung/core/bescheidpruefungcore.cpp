/*
 * Turns the comparison of a tax notice with the program's own calculation into a JSON document and
 * hands the same lines back as vectors. The figures come from a wizard data object, either passed
 * in or built by the constructor. createBescheidpruefungDocument drives the run: it writes the
 * base data, loads the XML definition, sets up the reader, and walks the definition once per
 * overview. The reader is given getBescheidTexte as its source of explanatory texts, and that
 * method in turn asks the reader for the item behind a variable. Its results are cached for one
 * document and dropped when the next begins.
 */
#include "bescheidpruefungcore.h"
#include "bescheidpruefungwizarddata.h"
#include "kbae20/bds003_.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>

namespace QOR {

BescheidpruefungCore::BescheidpruefungCore(BescheidpruefungWizardData* data, QorServices::BesitzerType owner)
    : m_data(data), m_owner(owner)
{
    // Passed data wins over the owner parameter: the owner is read from the object, so the two
    // cannot disagree at this point. The object is expected to be loaded already, since nothing is
    // loaded here.
    if (m_data) {
        m_owner = m_data->getBesitzer();
        return;
    }
    // The owner is set before the loading steps run. They keep a fixed order: program values, then
    // the notice, then its processing, then the variables.
    auto* d = new BescheidpruefungWizardData(QString());
    d->setBesitzer(owner);
    d->readProgrammwerte();
    d->loadVezavebescheid();
    d->processBescheiddaten();
    d->collectVariablen();
    m_data = d;
    m_ownsData = true;
}

BescheidpruefungCore::~BescheidpruefungCore()
{
    // Deletes just the object the constructor created; one that was passed in stays with its
    // owner.
    if (m_ownsData && m_data)
        delete m_data.data();
}

Bds003_* BescheidpruefungCore::getBescheidDaten() const
{
    // The second spouse has a record path of their own. The result is null without an active case,
    // or if the record found is of another type, so callers have to expect that.
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const QString path = m_owner == QorServices::BesitzerEhegatte ? QStringLiteral("Losst_[M]\\Bds003_[1](1)")
                                                                  : QStringLiteral("Losst_[M]\\Bds003_[0]");
    return v ? dynamic_cast<Bds003_*>(v->GetDB(path, true, false, true)) : nullptr;
}

DocumentCreationTexte BescheidpruefungCore::getBescheidTexte(const QString& varname, const QString& label)
{
    Q_UNUSED(label)
    if (varname.isEmpty())
        return DocumentCreationTexte();
    // A hit returns the complete set, including explanations and dialog jumps, so the text lookup
    // and macro expansion run once per variable and document.
    auto cached = m_texte.constFind(varname);
    if (cached != m_texte.constEnd())
        return cached.value();
    const BescheidPosten p = m_reader.posten(varname);
    int klasse = 0;
    QString programm;
    // An unknown variable is logged but does not end the call: class 0 and an empty program
    // variable go on, so its own text can still be found, but no default applies.
    if (p.isNull()) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("BescheidpruefungCore::getBescheidTexte: Variable nicht gefunden: %1").arg(varname));
    } else {
        klasse = p.klasse();
        // Takes the part before the first bar: "A|B" gives "A", and a name without a bar stays
        // whole.
        programm = p.programmVariable().section(QLatin1Char('|'), 0, 0);
    }
    QString text;
    if (m_data) {
        // Indexed by the item's class. Entry 0 is a null pointer, so the range check from 1 to 4
        // below must stay in step with this table.
        static const char* defaults[] = {nullptr, "Default_ZuGunsten", "Default_ZuUnGunsten", "Default_ZuGunstenGering",
                                         "Default_ZuUnGunstenGering"};
        QString keyword;
        QStringList ids;
        const QString def = klasse >= 1 && klasse <= 4 ? m_data->loadBescheidpruefungstexte(QString::fromLatin1(defaults[klasse]),
                                                                                             &keyword, &ids, true)
                                                       : QString();
        // The variable's own text comes first; the class default fills in only when that is empty.
        // Keyword and ids are required by the call but not used afterwards.
        text = m_data->loadBescheidpruefungstexte(varname, &keyword, &ids, true);
        if (text.isEmpty())
            text = def;
    }
    const QVector<DocumentCreationDialogEinsprung> jumps = m_data ? m_data->getDialogEinspruenge(programm)
                                                                  : QVector<DocumentCreationDialogEinsprung>();
    // The macro reads the explanations through this context, so the switch to the second spouse
    // has to happen before the expansion.
    parseStruct ctx(QString(), getBescheidDaten(), nullptr, 0, QString());
    if (m_owner == QorServices::BesitzerEhegatte)
        ctx.setVezaveKontext(2);
    const QString erlaeuterungen = rs_replaceMacroText(QStringLiteral("$GETBESCHEIDERLAEUTERUNGEN()"), &ctx);
    const DocumentCreationTexte out(varname, QStringLiteral("Mögliche Gründe für die Abweichung"), text, erlaeuterungen, jumps);
    m_texte.insert(varname, out);
    return out;
}

QJsonObject BescheidpruefungCore::createGrunddaten() const
{
    QJsonObject g;
    BescheidpruefungWizardData* d = m_data;
    // Without data the caller still gets an object, just an empty one.
    if (!d)
        return g;
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    // Joint filing overrides the owner: the document then speaks of both spouses even if one of
    // them is set as owner. Without a person list the case counts as not joint.
    const bool beide = pn && pn->getAbgabeVeranlagungsart() == 2;
    g.insert(QStringLiteral("Besitzer"), beide                                            ? QStringLiteral("BEIDE")
                                         : m_owner == QorServices::BesitzerEhegatte ? QStringLiteral("EHEGATTE")
                                                                                       : QStringLiteral("VEZAVEPFLICHTIGER"));
    g.insert(QStringLiteral("Person"), rs_replaceMacroText(beide ? QStringLiteral("$PERSON(0) und $PERSON(1)")
                                                           : m_owner == QorServices::BesitzerEhegatte ? QStringLiteral("$PERSON(1)")
                                                                                                      : QStringLiteral("$PERSON(0)")));
    g.insert(QStringLiteral("BescheidDatum"), d->getBescheiddatum().getString(QString()));
    g.insert(QStringLiteral("KorrigierterBescheid"), d->isGeaenderterBescheid());
    g.insert(QStringLiteral("EndeEinspruchsFrist"), d->getFristablauf().getString(QString()));
    // A missing deadline is also written as 0, so this number alone does not tell whether the
    // period ends today. Negative values pass through once it is over.
    g.insert(QStringLiteral("EndeEinspruchsFristTageVerbleibend"), d->hasFristablauf() ? d->getTageBisFristablauf() : 0);
    const qorElsterVezavebescheid::Error error = d->getVezavebescheid()->getError();
    if (!error.isEmpty()) {
        // The key BescheidError exists only for a faulty notice. The error's own text is
        // preferred; the general wording covers errors that carry none.
        QString html;
        if (!error.text.isEmpty())
            html = rs_replaceMacroText(error.text);
        else
            html = QStringLiteral("<p>")
                   + rs_replaceMacroText(QStringLiteral(
                       "ELSTER-Steuerbescheid heruntergeladen. Der Datensatz enthält allerdings Fehler. Einzelne Daten konnten "
                       "$TR(vom_PROGNAMEN) eventuell nicht richtig verarbeitet werden. Das kann beim Vergleich zu Abweichungen führen, "
                       "die in Ihrem Papiersteuerbescheid vielleicht nicht enthalten sind."))
                   + QStringLiteral("</p><p>Bitte wenden Sie sich an unseren Support, damit wir herausfinden können, wie es zu diesem "
                                    "Fehler gekommen ist.</p>");
        g.insert(QStringLiteral("BescheidError"), html);
    }
    // Builds one side of the comparison. The flag decides the wording, refund or payment due, so
    // the amount does not have to express it.
    auto seite = [](const QString& label, bool erstattung, const EuroType& betrag) {
        return QJsonObject{{QStringLiteral("Label"), label},
                           {QStringLiteral("Erstattung"), erstattung},
                           {QStringLiteral("BetragLabel"), erstattung ? QStringLiteral("Erstattung") : QStringLiteral("Abschlusszahlung")},
                           {QStringLiteral("Betrag"), BescheidpruefungDefinitionReader::amount(betrag)}};
    };
    // The sign decides the label, compared in whole cents: -2500 is to the user's disadvantage, 0
    // means everything was accepted, and a positive value is an advantage.
    const EuroType diff = d->getDifferenz();
    QJsonObject ergebnis;
    ergebnis.insert(QStringLiteral("Finanzamt"), seite(QStringLiteral("Ergebnis laut Bescheid"), d->isBescheidErstattung(), d->getBescheidwert()));
    ergebnis.insert(QStringLiteral("Programm"), seite(QStringLiteral("Vom Programm berechnet"), d->isProgrammErstattung(), d->getProgrammwert()));
    ergebnis.insert(QStringLiteral("Differenz"),
                    QJsonObject{{QStringLiteral("Label"), QStringLiteral("Differenz")},
                                {QStringLiteral("BetragLabel"), diff.getCent() == 0 ? QStringLiteral("Alles anerkannt")
                                                                : diff.getCent() < 0 ? QStringLiteral("Zu Ihrem Nachteil")
                                                                                     : QStringLiteral("Zu Ihrem Vorteil")},
                                {QStringLiteral("Betrag"), BescheidpruefungDefinitionReader::amount(diff)}});
    g.insert(QStringLiteral("Ergebnis"), ergebnis);
    return g;
}

bool BescheidpruefungCore::createBescheidpruefungDocument(QString& json, bool plain, QMap<int, QVector<BescheidpruefungLine>>& uebersichten,
                                                          QVector<BescheidpruefungLine>& geaendert)
{
    // Both output containers and the text cache are emptied, so nothing from an earlier document
    // mixes with this one.
    m_plain = plain;
    uebersichten.clear();
    geaendert.clear();
    m_texte.clear();
    QJsonObject root;
    root.insert(QStringLiteral("Grunddaten"), createGrunddaten());

    QDomDocument doc;
    // Loaded once and shared by the four passes.
    const QDomElement def = m_reader.loadDefinition(doc);

    // The reader gets data, output mode, context and text source before the first walk. The
    // context is built anew for each document, since the active case may have changed since the
    // last one.
    m_reader.setData(m_data);
    m_reader.setPlain(plain);
    m_reader.createContext(getBescheidDaten(), m_owner);
    m_reader.setTexteProvider([this](const QString& v, const QString& l) { return getBescheidTexte(v, l); });

    // Indexed by the pass number, so the order has to match the enum values from Relevant to
    // Alles.
    static const char* keys[] = {"Relevant", "Ungeprueft", "Geprueft", "Alles"};
    QJsonObject overviews;
    for (int pass = Relevant; pass <= Alles; ++pass) {
        m_uebersicht = pass;
        // Groups collected in one pass must not carry over into the next, which selects its own
        // lines.
        m_reader.groups().clear();
        // Fresh for each pass. If no definition was found, they stay empty, and the overview still
        // appears in the JSON as an empty array.
        QVector<BescheidpruefungLine> lines, changed;
        if (!def.isNull())
            m_reader.walk(def, pass, lines, changed);
        overviews.insert(QString::fromLatin1(keys[pass]), BescheidpruefungLine::toJsonArray(lines));
        // Changed variables are taken from the last pass alone; the lists from the other three are
        // dropped.
        if (pass == Alles) {
            overviews.insert(QStringLiteral("GeaenderteVariablen"), BescheidpruefungLine::toJsonArray(changed));
            geaendert = changed;
        }
        uebersichten.insert(pass, lines);
    }
    root.insert(QStringLiteral("Uebersichten"), overviews);
    json = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return true;
}

} // namespace QOR
