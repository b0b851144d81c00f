#include "kgui20/wizards/filingwizards.h"
#include "qorservices512/message.h"
#include <QTimer>

namespace QOR {

FilingWizardBase::FilingWizardBase(const QString& title, const QString& text, QorServices::BesitzerType owner, QWidget* parent)
    : Wizard(parent, Qt::Horizontal, false, title), m_text(text), m_owner(owner)
{
}

void FilingWizardBase::showEvent(QShowEvent* event)
{
    Wizard::showEvent(event);
    if (m_told)
        return;
    m_told = true;
    QTimer::singleShot(0, this, [this] {
        QorServices::Message::notAvailable(this);
        cancel();
    });
}

} // namespace QOR

// ---- ELSTER filing of the annual return --------------------------------------------------------

#include "kgui20/elster/qorelsterdatensatzansicht.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "qorplatformapi512/rslog.h"
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace QOR {

namespace {
class AbgabeSeite : public WizardDialogInterface
{
public:
    AbgabeSeite(ElsterabgabeWizard* w, const QString& name, const QString& title) : WizardDialogInterface(nullptr, w, name), m_w(w)
    {
        auto* l = new QVBoxLayout(this);
        auto* t = new QLabel(QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped()), this);
        l->addWidget(t);
    }

protected:
    QVBoxLayout* box() const { return static_cast<QVBoxLayout*>(layout()); }
    ElsterabgabeWizard* m_w;
};

class AbgabePruefung : public AbgabeSeite
{
public:
    explicit AbgabePruefung(ElsterabgabeWizard* w) : AbgabeSeite(w, QStringLiteral("elsterabgabe-pruefung"), QStringLiteral("Prüfung"))
    {
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("pruefungErgebnis"));
        m_text->setWordWrap(true);
        m_text->setTextFormat(Qt::RichText);
        box()->addWidget(m_text);
        box()->addStretch();
    }
    void build() override
    {
        const QStringList fehler = m_w->pruefen();
        if (fehler.isEmpty()) {
            m_text->setText(QStringLiteral("<p>Die Prüfung Ihrer Angaben hat keine Fehler ergeben. Ihre Steuererklärung kann versendet werden.</p>"));
            return;
        }
        QString html = QStringLiteral("<p>Bevor Ihre Steuererklärung versendet werden kann, ergänzen Sie bitte:</p><ul>");
        for (const QString& f : fehler)
            html += QStringLiteral("<li>%1</li>").arg(f.toHtmlEscaped());
        m_text->setText(html + QStringLiteral("</ul>"));
    }
    bool checkInput(WizardStepDirections direction) override
    {
        if (direction == WizardBackward)
            return true;
        const QStringList fehler = m_w->pruefen();
        if (fehler.isEmpty())
            return true;
        QorServices::Message::message(m_w, QStringLiteral("Prüfung"),
                                      QStringLiteral("<p>Ihre Steuererklärung kann noch nicht versendet werden:</p><ul><li>%1</li></ul>")
                                          .arg(fehler.join(QStringLiteral("</li><li>")).toHtmlEscaped().replace(QStringLiteral("&lt;/li&gt;&lt;li&gt;"),
                                                                                                               QStringLiteral("</li><li>"))));
        return false;
    }

private:
    QLabel* m_text;
};

class AbgabeVorschau : public AbgabeSeite
{
public:
    explicit AbgabeVorschau(ElsterabgabeWizard* w) : AbgabeSeite(w, QStringLiteral("elsterabgabe-vorschau"), QStringLiteral("Vorschau"))
    {
        m_view = new QTextBrowser(this);
        m_view->setObjectName(QStringLiteral("vorschau"));
        box()->addWidget(m_view, 1);
    }
    void build() override { m_view->setHtml(qorElsterDatensatzAnsicht::html(m_w->datensatz(), m_w->isZusammen())); }

private:
    QTextBrowser* m_view;
};

class AbgabeAuthentifizierung : public AbgabeSeite
{
public:
    explicit AbgabeAuthentifizierung(ElsterabgabeWizard* w)
        : AbgabeSeite(w, QStringLiteral("elsterabgabe-authentifizierung"), QStringLiteral("Authentifizierung"))
    {
        auto* hint = new QLabel(QStringLiteral("Wie möchten Sie Ihre Steuererklärung übermitteln?"), this);
        box()->addWidget(hint);
        m_group = new QButtonGroup(this);
        auto* ohne = new QRadioButton(QStringLiteral("Ohne Authentifizierung übermitteln"), this);
        ohne->setObjectName(QStringLiteral("authentifizierung_0"));
        m_group->addButton(ohne, 0);
        box()->addWidget(ohne);
        const qorElsterCertificateInfo certificates;
        for (int i = 0; i < certificates.count(); ++i) {
            if (certificates.isExpired(i))
                continue;
            auto* b = new QRadioButton(QStringLiteral("Mit dem ELSTER-Zertifikat \"%1\"").arg(certificates.getName(i)), this);
            b->setObjectName(QStringLiteral("authentifizierung_%1").arg(i + 1));
            m_group->addButton(b, i + 1);
            box()->addWidget(b);
        }
        ohne->setChecked(true);
        box()->addStretch();
    }
    bool checkInput(WizardStepDirections) override
    {
        m_w->setZertifikat(qMax(0, m_group->checkedId()));
        return true;
    }

private:
    QButtonGroup* m_group;
};

class AbgabeVersand : public AbgabeSeite
{
public:
    explicit AbgabeVersand(ElsterabgabeWizard* w) : AbgabeSeite(w, QStringLiteral("elsterabgabe-versand"), QStringLiteral("Versand"))
    {
        m_text = new QLabel(this);
        m_text->setWordWrap(true);
        box()->addWidget(m_text);
        box()->addStretch();
        setNavigationButtonTexts(WizardNavigationButtonTexts(ButtonText(KnownButtonStrings::JetztSenden()), ButtonText(), ButtonText(), ButtonText()));
    }
    void build() override
    {
        m_text->setText(m_w->zertifikat() > 0
                            ? QStringLiteral("Mit \"Jetzt senden\" wird Ihre Steuererklärung mit Ihrem ELSTER-Zertifikat an das Finanzamt übermittelt.")
                            : QStringLiteral("Mit \"Jetzt senden\" wird Ihre Steuererklärung ohne Authentifizierung an das Finanzamt übermittelt."));
    }
    // A return already sent is not sent again.
    bool checkInput(WizardStepDirections direction) override
    {
        return direction == WizardBackward || !m_w->uebermittlung().ticket.isEmpty() || m_w->senden();
    }

private:
    QLabel* m_text;
};

class AbgabeSendebericht : public AbgabeSeite
{
public:
    explicit AbgabeSendebericht(ElsterabgabeWizard* w)
        : AbgabeSeite(w, QStringLiteral("elsterabgabe-sendebericht"), QStringLiteral("Sendebericht"))
    {
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("sendebericht"));
        m_text->setWordWrap(true);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box()->addWidget(m_text);
        box()->addStretch();
    }
    void build() override
    {
        const qorElsterTaxGui::Uebermittlung& u = m_w->uebermittlung();
        m_text->setText(QStringLiteral("<p><b>Ihre Steuererklärung wurde erfolgreich an das Finanzamt übermittelt.</b></p>"
                                       "<p>Übermittelt am %1 um %2 Uhr<br>Transferticket: %3</p>"
                                       "<p>Den Sendebericht finden Sie unter \"Sendebericht\" in der Gruppe ELSTER. "
                                       "Sobald der Bescheid des Finanzamts vorliegt, können Sie ihn mit \"Steuerbescheid prüfen\" abrufen und prüfen.</p>")
                            .arg(u.zeitpunkt.toString(QStringLiteral("dd.MM.yyyy")), u.zeitpunkt.toString(QStringLiteral("hh:mm")),
                                 u.ticket.toHtmlEscaped()));
    }
    // Once sent, there is no way back to the sending.
    bool checkInput(WizardStepDirections direction) override { return direction != WizardBackward; }

private:
    QLabel* m_text;
};
} // namespace

ElsterabgabeWizard::ElsterabgabeWizard(const QString& text, QorServices::BesitzerType owner, QWidget* parent)
    : Wizard(parent, Qt::Horizontal, false, QStringLiteral("Steuererklärung mit ELSTER versenden")), m_text(text), m_owner(owner)
{
    setObjectName(QStringLiteral("elsterabgabewizard"));
    setWindowTitle(QStringLiteral("Steuererklärung mit ELSTER versenden"));
    const ProjektIndex index = ProjektIndex::activeIndex();
    PersonenList* pn = PN(index);
    m_zusammen = owner == QorServices::BesitzerBeide && pn && pn->isStpflVeranlagung_Abgabe(PersonenList::ZUSAMMENVERANLAGUNG);
    m_datensatz = ElsterAPI::Erklaerungsdatensatz::fromCase(GetVezavePtrGlobal(index), int(owner));
    QList<WizardStep> steps;
    auto add = [&](WizardDialogInterface* page, const QString& key, const QString& title) {
        WizardStep s(QString(), -1, 0, QString(), nullptr, true, true, false, false);
        prepareWizardStep(page, key, title, s);
        steps << s;
    };
    add(new AbgabePruefung(this), keyPruefung(), QStringLiteral("Prüfung"));
    add(new AbgabeVorschau(this), keyVorschau(), QStringLiteral("Vorschau"));
    add(new AbgabeAuthentifizierung(this), keyAuthentifizierung(), QStringLiteral("Authentifizierung"));
    add(new AbgabeVersand(this), keyVersand(), QStringLiteral("Versand"));
    add(new AbgabeSendebericht(this), keySendebericht(), QStringLiteral("Sendebericht"));
    setSteps(steps);
}

ElsterabgabeWizard::~ElsterabgabeWizard() = default;

QStringList ElsterabgabeWizard::pruefen() const
{
    QStringList out;
    const bool spouse = m_owner == QorServices::BesitzerEhegatte;
    const QString pre = spouse ? QStringLiteral("Aa_[M]\\Aa0006_") : QStringLiteral("Aa_[M]\\Aa0001_");
    const QString f = spouse ? QStringLiteral("aa6_") : QStringLiteral("aa1_");
    if (m_datensatz.wert(pre, f + QStringLiteral("Vorname")).isEmpty())
        out << QStringLiteral("den Vornamen in den persönlichen Daten");
    if (m_datensatz.wert(pre, PersonenList::fieldName(spouse ? 1 : 0, QStringLiteral("Nachname"))).isEmpty())
        out << QStringLiteral("den Nachnamen in den persönlichen Daten");
    if (m_datensatz.wert(pre, f + QStringLiteral("Geburtsdatum")).isEmpty())
        out << QStringLiteral("das Geburtsdatum in den persönlichen Daten");
    if (m_datensatz.jahr != 2020)
        out << QStringLiteral("eine Erklärung für das Steuerjahr 2020");
    return out;
}

bool ElsterabgabeWizard::senden()
{
    qorElsterTaxGui gui(this);
    if (!gui.sendErklaerung(m_datensatz, m_zusammen, m_zertifikat, m_uebermittlung))
        return false;
    const ProjektIndex index = ProjektIndex::activeIndex();
    qorAbgabeDaten record(qorAbgabeDaten::ElsterAbgabe, m_owner, zDateTime(m_uebermittlung.zeitpunkt));
    record.setTicket(m_uebermittlung.ticket);
    record.setElsterVezavenummer(m_datensatz.steuernummer);
    record.setElsterBescheidRueck(m_datensatz.bescheidRueck);
    record.setDescription(QStringLiteral("Steuererklärung per ELSTER"));
    record.setStatus(2);
    record.addFile(qorAbgabeDaten::Erklaerung);
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(index.documentContainer(1, 1, 2));
    if (store && store->isOpen()) {
        const QString print = store->addFile(m_uebermittlung.erklaerungPdf, qorElsterDatensatzAnsicht::titel(m_datensatz, m_zusammen));
        const QString report = store->addFile(m_uebermittlung.sendeberichtPdf, QStringLiteral("ELSTER Sendebericht"));
        if (!print.isEmpty())
            record.addDocument(2, 0, print);
        if (!report.isEmpty())
            record.addDocument(4, 0, report);
    }
    AbgabeContainer(index).addAbgabe(record);
    rs_logInfo(QStringLiteral("ELSTER-Abgabe für Besitzer %1 gespeichert").arg(int(m_owner)));
    return true;
}

} // namespace QOR
