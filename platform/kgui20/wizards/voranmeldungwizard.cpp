#include "kgui20/wizards/voranmeldungwizard.h"
#include "kgui20/wizards/filingwizards.h"
#include "kbae20/steuerdatensatz.h"
#include "kbae20/ust0001_.h"
#include "kbae20/va0000_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kgui20/dataview/identifikator.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "kgui20/elster/qorelstertaxdata.h"
#include "kgui20/elster/qorelstertaxcore.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/rscommonapplication.h"
#include "kcore20/program/project.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "qorplatformapi512/clock.h"
#include "qorplatformapi512/rslog.h"
#include "kbae20/steuerfelder.h"
#include "kbae20/steuerrecht/ustrecht.h"
#include "qorservices512/message.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace QOR {

namespace {
using VaSeite = AbgabeSeite<VoranmeldungWizard>;

// The choice of the return and its check.
class VaAuswahl : public VaSeite
{
public:
    explicit VaAuswahl(VoranmeldungWizard* w) : VaSeite(w, QStringLiteral("voranmeldung-auswahl"), QStringLiteral("Anmeldung und Prüfung"))
    {
        m_liste = new QComboBox(this);
        m_liste->setObjectName(QStringLiteral("voranmeldungAuswahl"));
        for (const auto& e : w->eintraege())
            m_liste->addItem(e.titel);
        box()->addWidget(m_liste);
        m_text = addPruefungErgebnis();
        m_liste->setCurrentIndex(qMax(0, w->auswahl()));
        QObject::connect(m_liste, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
            m_w->setAuswahl(i);
            build();
        });
    }
    void build() override
    {
        if (m_w->eintraege().isEmpty()) {
            m_text->setText(QStringLiteral("<p>Der Fall enthält noch keine Umsatzsteuer-Voranmeldung mit einem Zeitraum. Legen Sie "
                                           "zuerst eine Voranmeldung an und wählen Sie ihren Zeitraum.</p>"));
            return;
        }
        const QString spaet = m_w->verspaetung(QorPlatformApi::Clock::today());
        m_text->setText(pruefungsText(m_w->pruefen(), QStringLiteral("Die Anmeldung"), false)
                        + (spaet.isEmpty() ? QString() : QStringLiteral("<p><b>%1</b></p>").arg(spaet.toHtmlEscaped())));
    }
    bool checkInput(WizardStepDirections direction) override
    {
        return direction == WizardBackward || pruefungBestanden(m_w, m_w->pruefen(), QStringLiteral("Die Anmeldung"));
    }

private:
    QComboBox* m_liste;
    QLabel* m_text;
};

class VaVorschau : public VaSeite
{
public:
    explicit VaVorschau(VoranmeldungWizard* w) : VaSeite(w, QStringLiteral("voranmeldung-vorschau"), QStringLiteral("Vorschau"))
    {
        m_view = addVorschau();
    }
    void build() override
    {
        const Steuerrecht::DatensatzBlatt b = Steuerrecht::blattAusDatensatz(m_w->datensatz());
        const QString titel = m_w->auswahl() >= 0 ? m_w->eintraege().at(m_w->auswahl()).titel : QString();
        m_view->setHtml(QStringLiteral("<h2>%1</h2><p>Steuernummer: %2</p>").arg(titel.toHtmlEscaped(), m_w->datensatz().steuernummer.toHtmlEscaped())
                        + b.blatt.alsHtml());
    }

private:
    QTextBrowser* m_view;
};

class VaAuthentifizierung : public VaSeite
{
public:
    explicit VaAuthentifizierung(VoranmeldungWizard* w)
        : VaSeite(w, QStringLiteral("voranmeldung-authentifizierung"), QStringLiteral("Authentifizierung"))
    {
        addText(QString(), QStringLiteral("Umsatzsteuer-Voranmeldungen werden mit Ihrem ELSTER-Zertifikat übermittelt "
                                          "(§ 18 Abs. 1 Satz 1 UStG). Mit welchem Zertifikat?"));
        m_group = new QButtonGroup(this);
        if (addZertifikate(m_group, QStringLiteral("Sie haben noch kein gültiges ELSTER-Zertifikat eingerichtet: Richten Sie es mit "
                                                   "\"Zertifikat hinzufügen …\" hier ein oder über \"ELSTER-Zertifikat\" "
                                                   "(Registerkarte ELSTER, Gruppe Einstellungen).")))
            m_group->buttons().first()->setChecked(true);
        box()->addStretch();
    }
    bool checkInput(WizardStepDirections direction) override
    {
        if (direction == WizardBackward)
            return true;
        if (m_group->checkedId() <= 0) {
            QorServices::Message::message(m_w, QStringLiteral("Authentifizierung"),
                                          QStringLiteral("Eine Umsatzsteuer-Voranmeldung kann nur mit einem ELSTER-Zertifikat übermittelt werden."));
            return false;
        }
        m_w->setZertifikat(m_group->checkedId());
        return true;
    }

private:
    QButtonGroup* m_group;
};

class VaVersand : public VaSeite
{
public:
    explicit VaVersand(VoranmeldungWizard* w) : VaSeite(w, QStringLiteral("voranmeldung-versand"), QStringLiteral("Versand"))
    {
        addLastText(QString(), QStringLiteral("Mit \"Jetzt senden\" wird die Anmeldung mit Ihrem ELSTER-Zertifikat an das Finanzamt übermittelt."));
        setJetztSenden();
    }
    bool checkInput(WizardStepDirections direction) override { return direction == WizardBackward || m_w->isGesendet() || m_w->senden(); }
};

class VaSendebericht : public VaSeite
{
public:
    explicit VaSendebericht(VoranmeldungWizard* w) : VaSeite(w, QStringLiteral("voranmeldung-sendebericht"), QStringLiteral("Sendebericht"))
    {
        m_text = addSendebericht();
    }
    void build() override
    {
        const QString spaet = m_w->verspaetung(m_w->zeitpunkt().date());
        m_text->setText(QStringLiteral("<p><b>%1 wurde mit ELSTER erfolgreich an das Finanzamt übermittelt.</b></p>"
                                       "<p>Übermittelt am %2 um %3 Uhr<br>Transferticket: %4</p>")
                            .arg(m_w->gesendeterTitel().toHtmlEscaped(), m_w->zeitpunkt().toString(QStringLiteral("dd.MM.yyyy")),
                                 m_w->zeitpunkt().toString(QStringLiteral("hh:mm")), m_w->ticket().toHtmlEscaped())
                        + (spaet.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(spaet.toHtmlEscaped())));
    }

private:
    QLabel* m_text;
};

bool vaGesendet(const DatenBase* item)
{
    const DatenBase* f = item ? item->child(QStringLiteral("Va0000_")) : nullptr;
    return f && !f->getValue(QLatin1String(Va0000_::Ticket)).isEmpty();
}
} // namespace

VoranmeldungWizard::VoranmeldungWizard(const QString&, QWidget* parent)
    : Wizard(parent, Qt::Horizontal, false, QStringLiteral("Umsatzsteuer-Voranmeldung mit ELSTER versenden"))
{
    setObjectName(QStringLiteral("voranmeldungwizard"));
    setWindowTitle(QStringLiteral("Umsatzsteuer-Voranmeldung mit ELSTER versenden"));
    const int jahr = steuerjahrDesModus();
    Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (DatenBase* va = fall ? fall->GetDB(QStringLiteral("Va_[M]"), true, false, true) : nullptr) {
        for (DatenBase* item : va->childrenNamed(QStringLiteral("Va0010_")))
            if (auto* v = dynamic_cast<Va0010_*>(item))
                if (Steuerrecht::ustZeitraum(jahr, v->zeitraum(), nullptr, nullptr))
                    m_eintraege << Eintrag{item, QStringLiteral("Umsatzsteuer-Voranmeldung %1 %2%3")
                                                     .arg(Steuerrecht::ustZeitraumText(v->zeitraum()))
                                                     .arg(jahr)
                                                     .arg(vaGesendet(item) ? QStringLiteral(" (bereits versendet)") : QString())};
        if (DatenBase* svz = va->child(QStringLiteral("Va0050_")))
            if (!svz->getValue(QStringLiteral("va50_VorauszahlungenVorjahr")).isEmpty())
                m_eintraege << Eintrag{svz, QStringLiteral("Anmeldung der Sondervorauszahlung %1%2").arg(jahr).arg(
                                                vaGesendet(svz) ? QStringLiteral(" (bereits versendet)") : QString())};
    }
    // The first return not sent yet, else the last one.
    int start = m_eintraege.isEmpty() ? -1 : m_eintraege.size() - 1;
    for (int i = 0; i < m_eintraege.size(); ++i)
        if (!vaGesendet(m_eintraege.at(i).element)) {
            start = i;
            break;
        }
    setAuswahl(start);
    QList<WizardStep> steps;
    addAbgabeStep(this, steps, new VaAuswahl(this), keyAuswahl(), QStringLiteral("Prüfung"));
    addAbgabeStep(this, steps, new VaVorschau(this), keyVorschau(), QStringLiteral("Vorschau"));
    addAbgabeStep(this, steps, new VaAuthentifizierung(this), keyAuthentifizierung(), QStringLiteral("Authentifizierung"));
    addAbgabeStep(this, steps, new VaVersand(this), keyVersand(), QStringLiteral("Versand"));
    addAbgabeStep(this, steps, new VaSendebericht(this), keySendebericht(), QStringLiteral("Sendebericht"));
    setSteps(steps);
}

void VoranmeldungWizard::setAuswahl(int index)
{
    m_auswahl = index >= 0 && index < m_eintraege.size() ? index : -1;
    Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    m_datensatz = m_auswahl < 0 ? ElsterAPI::Erklaerungsdatensatz()
                                : ElsterAPI::Erklaerungsdatensatz::fromVoranmeldung(fall, m_eintraege.at(m_auswahl).element);
}

QString VoranmeldungWizard::verspaetung(const QDate& am) const
{
    const auto* va = m_auswahl >= 0 ? dynamic_cast<const Va0010_*>(m_eintraege.at(m_auswahl).element) : nullptr;
    if (!va || !am.isValid())
        return {};
    const DatenBase* modul = va->parent();
    const DatenBase* s = modul ? modul->child(QStringLiteral("Va0001_")) : nullptr;
    const bool dauerfrist = SteuerFelder::ja(s, "va1_Dauerfristverlaengerung");
    const int jahr = steuerjahrDesModus();
    const QDate faellig = Steuerrecht::ustVaFaelligAm(jahr, va->zeitraum(), dauerfrist);
    if (!faellig.isValid() || am <= faellig)
        return {};
    return QStringLiteral("Verspätet: Die Voranmeldung für %1 %2 war am %3 fällig (§ 18 Abs. 1 UStG%4). Das Finanzamt kann einen "
                          "Verspätungszuschlag festsetzen (§ 152 AO).")
        .arg(Steuerrecht::ustZeitraumText(va->zeitraum()))
        .arg(jahr)
        .arg(faellig.toString(QStringLiteral("dd.MM.yyyy")), dauerfrist ? QStringLiteral(", § 46 UStDV") : QString());
}

QStringList VoranmeldungWizard::pruefen() const
{
    if (m_auswahl < 0)
        return {QStringLiteral("Der Fall enthält noch keine Voranmeldung mit ihrem Zeitraum.")};
    return qorElsterTaxCore::pruefeBetriebsteuer(m_datensatz);
}

bool VoranmeldungWizard::senden()
{
    if (m_auswahl < 0)
        return false;
    DatenBase* item = m_eintraege.at(m_auswahl).element;
    auto* filing = dynamic_cast<Va0000_*>(item->GetDB(QStringLiteral("Va0000_")));
    if (!filing)
        return false;
    // A return filed again corrects the one before (Kz 10).
    const bool erneut = vaGesendet(item);
    if (erneut) {
        filing->setValue(QLatin1String(Va0000_::Korrigiert), DatenTyp(1));
        if (auto* va = dynamic_cast<Va0010_*>(item)) {
            va->setValue(QStringLiteral("va10_Berichtigt"), DatenTyp::fromBool(true));
            va->schreibeErgebnis(steuerjahrDesModus());
        }
    }
    declSlist<Identifikator> list;
    if (!filing->initAbgabe(&list))
        return false;
    const std::unique_ptr<qorElsterTaxData> data(filing->buildElsterData(&list, nullptr));
    if (!data)
        return false;
    qorElsterTaxGui gui(this);
    if (!gui.sendVoranmeldung(*data, m_zertifikat))
        return false;
    const qorAbgabeDaten sent = AbgabeContainer(ProjektIndex::activeIndex()).getLastAbgabe(qorAbgabeDaten::ElsterAbgabe, QorServices::BesitzerStpfl);
    m_ticket = sent.getTicket();
    m_zeitpunkt = sent.getZeitpunkt().toQDateTime();
    m_titel = data->getTitle();
    filing->setValue(QLatin1String(Va0000_::Ticket), DatenTyp(m_ticket));
    filing->setValue(QLatin1String(Va0000_::Versendet), DatenTyp(zDate(m_zeitpunkt.date())));
    if (auto* va = dynamic_cast<Va0010_*>(item)) {
        const int z = va->zeitraum();
        const int monat = z >= 1 && z <= 12 ? z : 0;
        const int quartal = z >= 41 && z <= 44 ? z - 40 : 0;
        emit voranmeldungVersendet(monat, quartal);
        // The main window offers the booking lock of the period; from the advance-return module
        // it only reminds of the books kept elsewhere.
        rsCommonApplication* app = rsCommonApplication::instance();
        if (QWidget* main = app ? app->commonMainWidget() : nullptr)
            QMetaObject::invokeMethod(main, "festschreibungsdatumSetzenNachUstVA", Qt::QueuedConnection, Q_ARG(int, monat), Q_ARG(int, quartal),
                                      Q_ARG(bool, !QOR::Project::isModiActive(ProgramMode::EUE)));
    }
    rs_logInfo(QStringLiteral("%1 übermittelt, Ticket %2").arg(m_titel, m_ticket));
    return true;
}

} // namespace QOR
