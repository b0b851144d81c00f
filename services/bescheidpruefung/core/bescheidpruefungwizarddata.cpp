/*
 * Holds the state of one notice check and compares the tax office's result with the program's.
 * loadVezavebescheid copies amount, dates and deadline from the shown notice, readProgrammwerte
 * fetches the program's own result, and processBescheiddaten rebuilds the line data that the
 * objection methods read and write. Amounts are kept without sign beside a refund flag, and
 * comparisons join the two again. m_owner must be set before the loading methods run, as it
 * selects the notice, the case record and the options they use.
 */
#include "bescheidpruefungwizarddata.h"
#include "kbae20/bds003_.h"
#include "kbae20/steuerdatensatz.h"
#include "kbae20/steuerfelder.h"
#include "kgui20/dataview/formularapp.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/resources/rsresourcetable.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include <QFile>
#include <QMetaObject>
#include <QUuid>

namespace QOR {

// Stands between the parts of one variable's objection text, which is stored as a single string.
// Stored texts contain it, so a changed spelling would no longer split them.
const QString BescheidpruefungWizardData::Separator = QStringLiteral("<EINSPRUCHSEPERATOR>");

namespace {
Vezave* activeCase() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
// Name of the option that keeps the frozen program value in the case. The refund mark uses the
// same name with a suffix, so the two belong together for each owner.
QString ownerOption(QorServices::BesitzerType owner)
{
    return owner == QorServices::BesitzerEhegatte ? QStringLiteral("EhegatteProgrammwertBescheidprüfung")
                                                  : QStringLiteral("VezavepflichtigerProgrammwertBescheidprüfung");
}
// Whether the frozen value is a refund ("1") or a payment ("0"); a case frozen before this was
// kept has no entry.
QString ownerRefundOption(QorServices::BesitzerType owner) { return ownerOption(owner) + QStringLiteral("Erstattung"); }
} // namespace

BescheidpruefungWizardData::BescheidpruefungWizardData(const QString& name, QObject* parent)
    : WizardStepsDataInterface(name, parent)
{
    m_printer = rsOptionsGlobal::getOptionsDict(QStringLiteral("Printer"));
    m_cloud = rsCloudAccessManager::getInstance();
    // Meant to run once, here: it appends to m_einspruenge, so a second run would double the
    // entries.
    loadDialogEinsprung();
}

BescheidpruefungWizardData::~BescheidpruefungWizardData() = default;

// Returns the check to its starting state. The frozen program value, m_elsterStnr and m_jahr are
// not touched; readProgrammwerte and loadVezavebescheid set them anew on their own.
void BescheidpruefungWizardData::resetData()
{
    m_owner = QorServices::BesitzerStpfl;
    m_programmwert = EuroType::fromCent(0);
    m_bescheidwert = EuroType::fromCent(0);
    m_programmErstattung = m_bescheidErstattung = m_fristVersteckt = m_adv = m_geaendert = false;
    m_versandart = 0;
    m_absender = 0;
    m_anzeigeStnr.clear();
    m_eingangDatum = zDate();
    m_eingangZeit = zTime();
    m_bescheiddatum = zDate();
    m_frist = zDate();
    m_bescheid = qorElsterVezavebescheid();
}

QString BescheidpruefungWizardData::datenPfad() const
{
    return m_owner == QorServices::BesitzerEhegatte ? QStringLiteral("Losst_[M]\\Bds003_[1](1)")
                                                    : QStringLiteral("Losst_[M]\\Bds003_[0]");
}

bool BescheidpruefungWizardData::existBescheid() const
{
    Vezave* v = activeCase();
    return v && v->existBescheid(m_owner);
}

ElsterBDSListe_* BescheidpruefungWizardData::bescheidListe() const
{
    Vezave* v = activeCase();
    Losst_* l = v ? v->Losst() : nullptr;
    return l ? l->getListe(m_owner == QorServices::BesitzerEhegatte ? 1 : 0) : nullptr;
}

namespace {
// The chosen notice per owner. It is static and so shared by all objects of the class, and
// resetData does not clear it. Slot 1 is the spouse, slot 0 any other owner; -1 means no choice,
// and the newest notice is shown.
int& gewaehlt(QorServices::BesitzerType owner)
{
    static int chosen[2] = {-1, -1};
    return chosen[owner == QorServices::BesitzerEhegatte ? 1 : 0];
}
} // namespace

void BescheidpruefungWizardData::waehleBescheid(QorServices::BesitzerType owner, int index) { gewaehlt(owner) = index < 0 ? -1 : index; }

int BescheidpruefungWizardData::gewaehlterBescheid(QorServices::BesitzerType owner) { return gewaehlt(owner); }

namespace {
// The index of the notice shown in the list: the chosen one, else the newest.
int gezeigt(const ElsterBDSListe_* list, QorServices::BesitzerType owner)
{
    // A choice for which the list has no notice falls back to the newest one, so a remembered
    // index may outlive its notice.
    return list->getBescheid(gewaehlt(owner)) ? gewaehlt(owner) : list->GetAktuellerBescheidNr();
}
} // namespace

ElsterBDS* BescheidpruefungWizardData::aktuellerBescheid() const
{
    ElsterBDSListe_* list = bescheidListe();
    return list ? list->getBescheid(gezeigt(list, m_owner)) : nullptr;
}

bool BescheidpruefungWizardData::isPapierbescheid() const
{
    const ElsterBDS* shown = aktuellerBescheid();
    return shown && shown->getRecord(QStringLiteral("Herkunft")).toString() == QLatin1String("Papier");
}

// Describes the place of the shown notice, such as "Bescheid 2 von 3". With fewer than two
// notices, or none to show, the text is empty.
QString BescheidpruefungWizardData::bescheidPosition() const
{
    // One view of the list: asking the case for it again drops the one before.
    ElsterBDSListe_* list = bescheidListe();
    const int count = list ? list->GetListe()->size() : 0;
    const int at = count > 1 ? gezeigt(list, m_owner) : -1;
    if (at < 0)
        return QString();
    // Counted by date, the oldest first, as the office issued them.
    const zDate own = list->getBescheid(at)->getBescheiddatum();
    // Counts the notices dated before the shown one; equal dates are ordered by index. With dates
    // 1 March, 5 January and 1 March and index 2 shown, both others count and the place is 3.
    int place = 1;
    for (int i = 0; i < count; ++i) {
        const zDate d = list->getBescheid(i)->getBescheiddatum();
        if (i != at && (d < own || (d == own && i < at)))
            ++place;
    }
    const bool newest = at == list->GetAktuellerBescheidNr();
    return QStringLiteral("Bescheid %1 von %2%3").arg(place).arg(count).arg(newest ? QStringLiteral(", der neueste") : QString());
}

// Looks the record up on each call. processBescheiddaten releases it and fetches another, so a
// pointer must not be kept across that method. Null means no case, no record at the path or one of
// another type.
Bds003_* BescheidpruefungWizardData::getBescheidDaten() const
{
    Vezave* v = activeCase();
    DatenBase* e = v ? v->GetDB(datenPfad(), true, false, true) : nullptr;
    return dynamic_cast<Bds003_*>(e);
}

// Reports an unknown name only when there is notice data to look in; without it every name would
// be missing.
BescheidPosten BescheidpruefungWizardData::posten(const QString& name, bool log) const
{
    Bds003_* e = getBescheidDaten();
    const BescheidPosten p = e ? e->getPosten(name) : BescheidPosten();
    if (p.isNull() && log && e)
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Variable nicht gefunden: %1").arg(name));
    return p;
}

void BescheidpruefungWizardData::releaseBescheidDaten()
{
    Vezave* v = activeCase();
    DatenBase* area = v ? v->child(QStringLiteral("Losst_[M]")) : nullptr;
    DatenBase* list = area ? area->child(m_owner == QorServices::BesitzerEhegatte ? QStringLiteral("Bds0002_")
                                                                                  : QStringLiteral("Bds0001_"))
                           : nullptr;
    if (!list)
        return;
    list->release();
    v->Losst();   // drops the case's view of the released list
    v->SetSichernNoetig();
}

// Fills the notice fields from the stored notice. They are cleared first, so a case without a
// notice shows nothing of the one loaded before. The data record is read first, then the PDF:
// where both exist, the PDF sets tax number, receipt time and a valid deadline, while notice date
// and displayed number only fill gaps.
void BescheidpruefungWizardData::loadVezavebescheid()
{
    m_bescheidErstattung = false;
    m_bescheidwert = EuroType::null();
    m_anzeigeStnr.clear();
    m_elsterStnr.clear();
    m_eingangDatum = zDate();
    m_eingangZeit = zTime();
    m_bescheiddatum = zDate();
    m_bescheid = qorElsterVezavebescheid();
    m_frist = zDate();
    m_geaendert = false;
    m_jahr = 0;
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    m_bundesland = pn ? pn->getBundesland(m_owner == QorServices::BesitzerEhegatte ? 1 : 0) : 0;
    if (m_bundesland > 16)
        m_bundesland = 0;

    ElsterBDS* stored = aktuellerBescheid();
    if (!stored)
        return;
    const ElsterAPI::Vezavebescheid data = stored->getVezavebescheid();
    if (!data.isEmpty()) {
        m_bescheid.setBescheidBDS(stored, true);
        m_elsterStnr = data.getData().getVezavenummer();
        m_jahr = int(data.getData().getVeranlagungsJahr());
        m_anzeigeStnr = m_elsterStnr;
        m_bescheiddatum = stored->getBescheiddatum();
        const QDateTime t = data.getData().getZeitstempel();
        m_eingangDatum = zDate(t.date());
        m_eingangZeit = zTime(t.time());
        const QDate frist = global::BescheidFristablauf(m_bescheiddatum.toQDate(), m_bundesland);
        if (frist.isValid())
            m_frist = zDate(frist);
        bool ok = false;
        const EuroType amount = stored->getFestsetzungsbetrag(&ok);
        if (ok) {
            // A positive assessment is a payment, a negative one a refund: -25000 cents become
            // 25000 with the refund flag set. If the amount could not be read, the value stays
            // null.
            if (amount.getCent() > 0) {
                m_bescheidwert = amount;
            } else if (amount.getCent() < 0) {
                m_bescheidwert = amount * -1.0;
                m_bescheidErstattung = true;
            } else {
                m_bescheidwert = EuroType::null();
            }
        }
        const ElsterAPI::VezavebescheidRecord amended = stored->getRecord(QStringLiteral("0680000853"));
        // Only a whole number of 4 or more marks the notice as changed; an empty record or other
        // text leaves it unmarked.
        bool isNumber = false;
        const int n = amended.isEmpty() ? 0 : amended.toString().trimmed().toInt(&isNumber, 10);
        m_geaendert = isNumber && n >= 4;
    }
    const ElsterAPI::VezavebescheidPDF pdf = stored->getVezavebescheidPDF();
    if (!pdf.isEmpty()) {
        m_bescheid.setPDF(pdf);
        m_bescheid.setKind(2);
        m_elsterStnr = pdf.getVezavenummer();
        if (m_anzeigeStnr.isEmpty())
            m_anzeigeStnr = m_elsterStnr;
        if (!m_bescheiddatum.isValid())
            m_bescheiddatum = zDate(pdf.getBescheiddatum());
        const QDate frist = global::BescheidFristablauf(pdf.getBescheiddatum(), m_bundesland);
        if (frist.isValid())
            m_frist = zDate(frist);
        m_eingangDatum = zDate(pdf.getZeitstempel().date());
        m_eingangZeit = zTime(pdf.getZeitstempel().time());
    }
}

bool BescheidpruefungWizardData::isZusammen() const
{
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    return pn && pn->isStpflVeranlagung_Abgabe(PersonenList::ZUSAMMENVERANLAGUNG);
}

// Separate and special assessment both count. This is not the opposite of isZusammen: without a
// person list, both give false.
bool BescheidpruefungWizardData::einzeln() const
{
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    return pn && (pn->isStpflVeranlagung_Abgabe(PersonenList::GETRENNTEVERANLAGUNG)
                  || pn->isStpflVeranlagung_Abgabe(PersonenList::BESONDEREVERANLAGUNG));
}

// Finds the program's own result and the frozen one to compare with. Business taxes take it from
// their sheet, other cases from the tax computation; without a computation the value stays null
// there.
void BescheidpruefungWizardData::readProgrammwerte()
{
    m_programmwert = EuroType::null();
    m_gespeichert = EuroType::null();
    m_gespeichertErstattung = false;
    m_programmErstattung = false;
    m_hasLohn = false;
    Vezave* v = activeCase();
    // A VAT, trade-tax, findings or advance return: the program's value is its own sheet's.
    const EPA_* epa = EPA(ProjektIndex::activeIndex());
    const ElsterAPI::TaxDataType art = epa ? epa->mapCurrentModi2ElsterVezaveart() : ElsterAPI::DatenartESt;
    const bool betrieb = v && Steuerrecht::istBetriebsteuer(art);
    if (betrieb) {
        const Steuerrecht::DatensatzBlatt b =
            Steuerrecht::blattAusFall(v, art, steuerjahrDesModus(), Steuerrecht::zuletztGesendeteVoranmeldung(v));
        // The sheet counts a refund as negative, so -4200 cents are kept as 4200 with the refund
        // flag.
        m_programmwert = EuroType::fromCent(qAbs(b.festsetzung));
        m_programmErstattung = b.festsetzung < 0;
    }
    ZeigeVezave* holder = v && !betrieb ? v->GetProjektIndex().getVezaveberechnungPtr() : nullptr;
    TVezave* whole = holder ? holder->VezaveBerechnung(true) : nullptr;
    if (whole) {
        TVezave* part = nullptr;
        int person = 0;
        if (einzeln()) {
            // In separate assessment the owner picks computation 3 or 4; the other cases use 0. An
            // empty slot falls back to the whole computation.
            part = whole->MultiVezavePtr[m_owner == QorServices::BesitzerStpfl ? 3 : 4];
            person = m_owner == QorServices::BesitzerStpfl ? 0 : 1;
        } else {
            part = whole->MultiVezavePtr[0];
        }
        const TVezave* c = part ? part : whole;
        const bool alt = c->get(QStringLiteral("AlternativesErgebnis")).toBool();
        const QString saldoName = alt ? QStringLiteral("SaldoAlternativ") : QStringLiteral("Saldo");
        const QString erstName = alt ? QStringLiteral("ErstattungAlternativ") : QStringLiteral("Erstattung");
        // Negative means to be paid. The balance is preferred, then the closing payment, though
        // not for an alternative result; failing both, the full tax counts: ESt 1000 and SolZ 55
        // give -1055.
        double saldo;
        if (c->find(saldoName))
            saldo = c->get(saldoName).toDouble();
        else if (!alt && c->find(QStringLiteral("ZahlungErstattungAbschlusszahlung")))
            // The program's own computation: what was paid (the withheld wage tax) against what is assessed.
            saldo = c->get(QStringLiteral("ZahlungErstattungAbschlusszahlung")).toDouble();
        else   // a computation without prepayments: the whole tax is to be paid
            saldo = -(c->get(QStringLiteral("ESt")).toDouble() + c->get(QStringLiteral("SolZ")).toDouble());
        const double erstattung = c->get(erstName).toDouble();
        auto lohn = [c](int p) { return c->get(QStringLiteral("NichtselbstaendigeArbeit[%1].Bruttoarbeitslohn").arg(p)).toDouble(); };
        // In joint assessment either person's wages suffice. A partial computation is read at
        // index 0, so the person number matters only when the whole computation is used.
        m_hasLohn = isZusammen() ? (lohn(0) > 0 || lohn(1) > 0) : lohn(part ? 0 : person) > 0;
        if (saldo < 0.0) {
            m_programmwert = EuroType::fromDouble(saldo * -1.0);
        } else {
            // A balance of zero also sets the refund flag, which changes nothing in the
            // comparisons, since zero has no sign there.
            m_programmwert = EuroType::fromDouble(erstattung > 0 ? erstattung : saldo);
            m_programmErstattung = true;
        }
    }
    // Read back on later runs, so m_gespeichert keeps the result of the first check while
    // m_programmwert follows the present state of the case.
    const EuroType stored = EuroType::fromString(opt()->getOptionString(ownerOption(m_owner), QStringLiteral("FileProperties")));
    if (stored.isNull()) {
        // The first check of a case freezes the program's result of that moment, with its direction.
        opt()->updateOptionData(ownerOption(m_owner), QStringLiteral("FileProperties"), m_programmwert.getText(2, true));
        opt()->updateOptionData(ownerRefundOption(m_owner), QStringLiteral("FileProperties"),
                                m_programmErstattung ? QStringLiteral("1") : QStringLiteral("0"));
        m_gespeichert = m_programmwert;
        m_gespeichertErstattung = m_programmErstattung;
    } else {
        m_gespeichert = stored;
        const QString refund = opt()->getOptionString(ownerRefundOption(m_owner), QStringLiteral("FileProperties"));
        m_gespeichertErstattung = refund.isEmpty() ? m_programmErstattung : refund == QLatin1String("1");
    }
}

// An empty text means the years do not conflict. Year 0 means that no year was read, as with a
// notice held only as PDF, and is not treated as a mismatch.
QString BescheidpruefungWizardData::getJahresfehler() const
{
    const int year = steuerjahrDesModus();
    if (m_jahr == 0 || m_jahr == year)
        return QString();
    return QStringLiteral("<p>Der Steuerbescheid gilt für das Jahr %1, dieser Fall enthält aber die Steuererklärung für %2.</p>"
                          "<p>Ein Bescheid kann nur mit der Steuererklärung desselben Jahres verglichen werden. Bitte öffnen Sie "
                          "Ihren Fall für das Jahr %1 und prüfen Sie den Bescheid dort.</p>")
        .arg(m_jahr)
        .arg(year);
}

// Refunds count positive and payments negative, so a positive result means the notice is the
// better one for the user. A refund of 500 in the program and a payment of 100 in the notice give
// -600.
EuroType BescheidpruefungWizardData::getDifferenz() const
{
    const qint64 notice = m_bescheidErstattung ? m_bescheidwert.getCent() : -m_bescheidwert.getCent();
    const qint64 program = m_programmErstattung ? m_programmwert.getCent() : -m_programmwert.getCent();
    return EuroType::fromCent(notice - program);
}

namespace {
// A refund and a payment of the same amount are no agreement: the amounts count with their direction.
qint64 signedCents(const EuroType& amount, bool refund) { return refund ? amount.getCent() : -amount.getCent(); }
} // namespace

bool BescheidpruefungWizardData::isProgrammwertAbweichend() const
{
    return signedCents(m_programmwert, m_programmErstattung) != signedCents(m_bescheidwert, m_bescheidErstattung);
}

// Compares with the frozen value, so changes made to the case after the first check do not alter
// the program's side.
bool BescheidpruefungWizardData::isGespeicherterProgrammwertAbweichend() const
{
    return signedCents(m_gespeichert, m_gespeichertErstattung) != signedCents(m_bescheidwert, m_bescheidErstattung);
}

// True only outside the business version, for a refund in a case with wages, above 600 euros and
// before 30 November. Exactly 600 euros, or that day itself, gives false.
bool BescheidpruefungWizardData::showLohnvezaveErmaessigung() const
{
    if (QOR::global::rs_isBusinessversion() || !m_bescheidErstattung || m_bescheidwert.getCent() <= 0 || !m_hasLohn)
        return false;
    if (m_bescheidwert.getCent() <= EuroType::fromDouble(600).getCent())
        return false;
    const QDate today = zDate::today().toQDate();
    return today < QDate(today.year(), 11, 30);
}

// Negative once the deadline has passed. 0 stands for the last day as well as for an unknown
// deadline, so a caller that needs the difference must look at the deadline itself.
int BescheidpruefungWizardData::getTageBisFristablauf() const
{
    if (!m_frist.isValid())
        return 0;
    return int(zDate::today().toQDate().daysTo(m_frist.toQDate()));
}

// 3 and 4 are the same numbers that pick the computation in readProgrammwerte, so the macro
// context matches the person being checked; 0 is used outside separate assessment.
int BescheidpruefungWizardData::getVezaveKontext() const
{
    if (!einzeln())
        return 0;
    return m_owner == QorServices::BesitzerStpfl ? 3 : 4;
}

qorElsterVezavebescheid* BescheidpruefungWizardData::getVezavebescheid()
{
    if (m_bescheid.isEmpty())
        if (ElsterBDS* stored = aktuellerBescheid())
            m_bescheid.setBescheid(stored->getVezavebescheid(), stored->getVezavebescheidPDF(), true);
    return &m_bescheid;
}

qorElsterPDFPrintItem BescheidpruefungWizardData::getVezavebescheidPDFItem()
{
    // Each call gets a new name, so two items do not share a file. The item refers to the written
    // file, which has to exist until it has been used.
    const QString path = QorPlatformApi::Folders::writableHome() + QStringLiteral("/tmp_")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ElsterAPI::VezavebescheidPDF pdf = getVezavebescheid()->getVezavebescheidPDF();
    if (pdf.isEmpty())
        return qorElsterPDFPrintItem();
    if (!WholeFileWriter::writeAll(path, pdf.getPDF(), nullptr, WholeFileWriter::Access::Private))
        return qorElsterPDFPrintItem();
    const QString title = pdf.getBescheiddatum().isValid()
                              ? QStringLiteral("Steuerbescheid vom %1").arg(pdf.getBescheiddatum().toString(QStringLiteral("dd.MM.yyyy")))
                              : QStringLiteral("Steuerbescheid");
    return qorElsterPDFPrintItem(path, title);
}

// Rebuilds the line data from the notice and the program's values without losing the user's work:
// objections, original values and sender kind are saved from the old record and put into the new
// one after the reading.
void BescheidpruefungWizardData::processBescheiddaten()
{
    if (!existBescheid())
        return;
    Vezave* v = activeCase();
    bool keep = true;
    QList<TBescheidEinspruch> einsprueche;
    QMap<QString, QString> orgwerte;
    int absender = -1;
    // These must be copied before release(), as the old record is not to be used afterwards. keep
    // stays true only when there was no old record.
    if (Bds003_* old = getBescheidDaten()) {
        einsprueche = old->getEinsprueche();
        orgwerte = old->getOrgwerte();
        absender = old->getAbsenderArt();
        old->release();
        keep = false;
    }
    auto* e = dynamic_cast<Bds003_*>(v->GetDB(datenPfad(), false, true, false, false));
    const TellumarPersonInfo persons(v);
    const bool hasRecipient = !persons.getPersonRecord(m_owner == QorServices::BesitzerEhegatte ? 7 : 6).isEmpty();
    const bool hasAdviser = !persons.getPersonRecord(5).isEmpty();
    // Without an earlier choice the recipient comes first, then the adviser, then sender 0. An
    // earlier choice is kept unless its person is no longer recorded.
    if (absender == -1)
        absender = hasRecipient ? 1 : hasAdviser ? 2 : 0;
    else if ((absender == 2 && !hasAdviser) || (absender == 1 && !hasRecipient))
        absender = 0;
    m_absender = absender;
    if (!e)
        return;
    // The 9 steps are one for the main data, five for the children, one for the notice values, one
    // for restoring and one for the differences; a new step needs a higher maximum.
    emit progressBarStart(QStringLiteral("Verarbeite Bescheiddaten"), 0, 9, true, true);
    e->setDatenquelle(2);
    ElsterBDS* stored = aktuellerBescheid();
    // The notice's kind decides its lines (a VAT, trade-tax, findings or advance-return notice).
    const QString art = stored ? stored->getRecord(QStringLiteral("bds_Art")).toString() : QString();
    e->setArt(art);
    e->readDaten(0, e, QStringList(), true, keep);
    emit progressBarStep();
    // A missing child is skipped; the bar advances all the same, so that it always reaches 9.
    for (const char* child : {"Bds004_", "Bds005_", "Bds006_", "Bds007_", "Bds008_"}) {
        if (DatenBase* c = e->GetDB(QLatin1String(child), true, false, true))
            e->readDaten(0, c, QStringList(), true, keep);
        emit progressBarStep();
    }
    PersonenList* pn = PN(ProjektIndex::activeIndex());
    ZeigeVezave* holder = v->GetProjektIndex().getVezaveberechnungPtr();
    TVezave* whole = holder ? holder->VezaveBerechnung(true) : nullptr;
    TVezave* part = whole ? whole->MultiVezavePtr[einzeln() ? (m_owner == QorServices::BesitzerEhegatte ? 4 : 3) : 0] : nullptr;
    const TVezave* comp = part ? part : whole;
    const QString stnr = TellumarPersonInfo(v).getPersonRecord(m_owner == QorServices::BesitzerEhegatte ? 1 : 0).vezavenummer;
    const EPA_* epa = EPA(ProjektIndex::activeIndex());
    const ElsterAPI::TaxDataType modusArt = epa ? epa->mapCurrentModi2ElsterVezaveart() : ElsterAPI::DatenartESt;
    const Steuerrecht::DatensatzBlatt blatt =
        Steuerrecht::istBetriebsteuer(modusArt)
            ? Steuerrecht::blattAusFall(v, modusArt, steuerjahrDesModus(), Steuerrecht::zuletztGesendeteVoranmeldung(v))
            : Steuerrecht::DatensatzBlatt();
    // Answers each name the record asks for with the program's value. A usable business sheet
    // answers alone; otherwise two names are served from the person data and the rest from the
    // computation. An unknown name gives an empty value.
    e->readVezavebescheid(stored, [&](const QString& source) -> DatenTyp {
        if (blatt.ok)
            return blatt.blatt.hat(source) ? DatenTyp(EuroType::fromCent(blatt.blatt.betrag(source))) : DatenTyp();
        if (source == QLatin1String("Vezavenummer"))
            return DatenTyp(stnr);
        if (source == QLatin1String("Veranlagungsart"))
            return DatenTyp(pn ? pn->getStpflVeranlagungCode() : 0);
        return comp && comp->find(source) ? comp->get(source) : DatenTyp();
    });
    emit progressBarStep();
    // Put back only after all reading, so that the reading cannot overwrite them; empty lists are
    // skipped. afterRestore and calcDeltaVezave then work on the restored record.
    if (!einsprueche.isEmpty())
        e->setEinsprueche(einsprueche);
    if (!orgwerte.isEmpty())
        e->setOrgWerte(orgwerte);
    e->setAbsenderArt(absender);
    e->afterRestore();
    emit progressBarStep();
    e->calcDeltaVezave();
    emit progressBarStep();
    emit progressBarStop();
}

// Rebuilds the list of objections from the stored status 3, in the order variablenNamen gives;
// getSortierteVariablen brings it into letter order. It has to run again after items were written
// back. Without notice data the list is empty.
void BescheidpruefungWizardData::collectVariablen()
{
    m_einspruch.resize(0);
    Bds003_* e = getBescheidDaten();
    if (!e)
        return;
    for (const QString& name : e->variablenNamen()) {
        const BescheidPosten p = e->getPosten(name);
        if (!p.isNull() && p.status() == 3)
            m_einspruch.append(qMakePair(name, p.titel()));
    }
}

// Tells whether the program's value differs from the original one, compared by the item's kind as
// text, whole number or cents. marker is set for each known item, deviating or not.
bool BescheidpruefungWizardData::isVariableAbweichend(const QString& name, bool* marker) const
{
    if (marker)
        *marker = false;
    const BescheidPosten p = posten(name, false);
    if (p.isNull())
        return false;
    // The marker is the item's read mark.
    if (marker)
        *marker = p.isGelesen();
    if (p.isText())
        return p.programm().getText() != p.orgwert().getText();
    if (p.isInt())
        return p.programm().toInt() != p.orgwert().toInt();
    return p.programm().toEuro().getCent() != p.orgwert().toEuro().getCent();
}

// Reads the dialog links per tax variable. Conditions are evaluated at this moment and without
// notice data, so later changes in the case do not alter the list.
void BescheidpruefungWizardData::loadDialogEinsprung()
{
    parseStruct ctx(QString(), nullptr, nullptr, 0, QString());
    ctx.setVezaveKontext(getVezaveKontext());
    rsResourceTable table(zResId(QOR_ApplicationDirectories::getFilenameInResourceDir(QStringLiteral("kanl20.rsc"))),
                          QStringLiteral("DialogEinsprung_Vezavebescheid"));
    while (table.fetch()) {
        const QString condition = table.getField(QStringLiteral("condition"));
        if (!condition.isEmpty() && rs_execute(condition, &ctx) == 0)
            continue;
        const QString var = table.getField(QStringLiteral("vezavevariable"));
        m_einspruenge[var].append(
            DocumentCreationDialogEinsprung(var, table.getField(QStringLiteral("pfad")), table.getField(QStringLiteral("titel"))));
    }
}

void BescheidpruefungWizardData::buildManualBescheid()
{
    if (!m_printer)
        return;
    // The mark is 1 only while the dialog data is built. The slot is called by name over a direct
    // connection, so it has finished before the mark goes back to 0 below; slot name and argument
    // type must match the main window's slot.
    m_printer->setData(QStringLiteral("build_bds3"), 1);
    if (rsCommonApplication* app = rsCommonApplication::instance())
        if (QWidget* main = app->commonMainWidget())
            QMetaObject::invokeMethod(main, "initManualBescheidDialogData", Qt::DirectConnection,
                                      QGenericArgument("rsOptionsDict *", &m_printer));
    m_printer->setData(QStringLiteral("build_bds3"), 0);
}

bool BescheidpruefungWizardData::isZuzudiDozarFall()
{
    auto* w = dynamic_cast<rsProjectMainWindow*>(rs_getCommonMainWindow());
    return w && rsZuzudiDozarUtils::isZuzudiDozarFall(w->getFName(0));
}

bool BescheidpruefungWizardData::isMusterfall()
{
    return opt()->getBoolOption(QStringLiteral("Musterfall"), QStringLiteral("FileProperties"));
}

bool BescheidpruefungWizardData::isElsterTestversand()
{
    return opt()->getBoolOption(QStringLiteral("ElsterTestversandAnwender"), QStringLiteral("Printer"));
}

} // namespace QOR
