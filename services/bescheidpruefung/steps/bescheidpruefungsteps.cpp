#include "bescheidpruefungsteps.h"
#include "kbae20/bds003_.h"
#include "kcore20/replacedefbase.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace QOR {

namespace {
QString betrag(const EuroType& e) { return EuroType::fromCent(e.getCent()).getText(2) + QStringLiteral(" €"); }
QLabel* label(const QString& html, QWidget* parent)
{
    auto* l = new QLabel(html, parent);
    l->setWordWrap(true);
    return l;
}
} // namespace

QString BescheidpruefungViews::einspruchsfristText(BescheidpruefungWizardData* d)
{
    // An unknown deadline is not "today": it gets no row at all.
    if (!d || !d->hasFristablauf())
        return QString();
    const int n = d->getTageBisFristablauf();
    const QString datum = d->getFristablauf().toQDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (n < 0)
        return QStringLiteral("Einspruchsfrist endete am <font color=\"%1\">%2</font>")
            .arg(rs_replaceMacroText(QStringLiteral("$COLOR(COLOR_TEXT_HIGHLIGHT)")), d->getFristablauf().toString());
    const QString prefix = n == 0 ? QString() : QStringLiteral("in ");
    const QString tag = n == 0 ? QStringLiteral("heute") : n == 1 ? QStringLiteral("einem Tag") : QStringLiteral("%1 Tagen").arg(n);
    const QString am = n > 1 ? QStringLiteral(" am %1").arg(datum) : QString();
    return QStringLiteral("Einspruchsfrist endet %1<font color=\"%2\">%3</font>%4")
        .arg(prefix, rs_replaceMacroText(QStringLiteral("$COLOR(COLOR_TEXT_HIGHLIGHT)")), tag, am);
}

QLabel* BescheidpruefungViews::buildEinspruchsfristText(QWidget* parent, BescheidpruefungWizardData* d)
{
    const QString text = einspruchsfristText(d);
    if (text.isEmpty())
        return nullptr;
    QLabel* l = label(text, parent);
    l->setObjectName(QStringLiteral("einspruchsfrist"));
    return l;
}

QWidget* BescheidpruefungViews::buildErgebnisVergleich(QWidget* parent, BescheidpruefungWizardData* d)
{
    if (!d->isGespeicherterProgrammwertAbweichend()) {
        QString html = QStringLiteral("<p><b>Alles anerkannt!</b></p><p>Das Finanzamt kommt auf dasselbe Ergebnis wie das Programm:</p>");
        html += d->isBescheidErstattung() ? QStringLiteral("<p>Erstattung: %1</p>").arg(betrag(d->getBescheidwert()))
                                          : QStringLiteral("<p>Nachzahlung: %1</p>").arg(betrag(d->getBescheidwert()));
        QLabel* l = label(html, parent);
        l->setObjectName(QStringLiteral("ergebnisContainer"));
        return l;
    }
    auto* frame = new QWidget(parent);
    frame->setObjectName(QStringLiteral("ergebnisContainer"));
    auto* grid = new QGridLayout(frame);
    int row = 0;
    auto line = [&](const QString& text, bool refund, const EuroType& value) {
        grid->addWidget(new QLabel(text, frame), row, 0);
        grid->addWidget(new QLabel(refund ? QStringLiteral("Erstattung:") : QStringLiteral("Abschlusszahlung:"), frame), row, 1);
        grid->addWidget(new QLabel(betrag(value), frame), row++, 2, Qt::AlignRight);
    };
    line(QStringLiteral("Ergebnis laut Bescheid"), d->isBescheidErstattung(), d->getBescheidwert());
    line(QStringLiteral("Vom Programm berechnet"), d->isProgrammErstattung(), d->getProgrammwert());
    const EuroType diff = d->getDifferenz();
    const QString kind = diff.getCent() == 0 ? QStringLiteral("Alles anerkannt:")
                         : diff.getCent() < 0 ? QStringLiteral("Zu Ihrem Nachteil:")
                                              : QStringLiteral("Zu Ihrem Vorteil:");
    grid->addWidget(new QLabel(kind, frame), row, 1);
    grid->addWidget(new QLabel(betrag(EuroType::fromCent(qAbs(diff.getCent()))), frame), row, 2, Qt::AlignRight);
    return frame;
}

BescheidpruefungStep::BescheidpruefungStep(QWidget* parent, Wizard* wizard, const QString& name)
    : WizardDialogInterface(parent, wizard, name)
{
    new QVBoxLayout(this);
}

BescheidpruefungWizardData* BescheidpruefungStep::data() const
{
    return qobject_cast<BescheidpruefungWizardData*>(DataPointer());
}

void BescheidpruefungStep::build()
{
    BescheidpruefungWizardData* d = data();
    if (!d)
        return;
    m_saved = navigationButtonTexts();
    delete m_content;
    m_content = new QWidget(this);
    auto* l = new QVBoxLayout(m_content);
    fill(l, d);
    l->addStretch(1);
    layout()->addWidget(m_content);
    setBuilt(true);
}

void BescheidpruefungStep::restoreNavigationTexts() { setNavigationButtonTexts(m_saved); }

void BescheidpruefungStep::cleanup() { restoreNavigationTexts(); }

void BescheidpruefungStepBescheiddownload::fill(QVBoxLayout* c, BescheidpruefungWizardData* d)
{
    setObjectName(QStringLiteral("bescheidpruefung-step-download"));
    d->readProgrammwerte();
    d->loadVezavebescheid();
    if (d->getVezavebescheid()->isEmpty()) {
        c->addWidget(label(QStringLiteral("Sie haben noch keinen elektronischen Vezavebescheid heruntergeladen."), this));
        return;
    }
    c->addWidget(label(QStringLiteral("<font size=\"+2\">Vezavebescheid vom %1 %2</font>")
                           .arg(d->getBescheiddatum().toString(), d->isGeaenderterBescheid() ? QStringLiteral("(geänderter Bescheid)") : QString()),
                       this));
    c->addWidget(BescheidpruefungViews::buildErgebnisVergleich(this, d));
    if (!d->isGeaenderterBescheid())
        if (QLabel* frist = BescheidpruefungViews::buildEinspruchsfristText(this, d))
            c->addWidget(frist);
}

bool BescheidpruefungStepBescheiddownload::checkInput(WizardStepDirections direction)
{
    BescheidpruefungWizardData* d = data();
    return direction != WizardForward || !d || d->existBescheid();
}

void BescheidpruefungStepVezavebescheidVorschau::fill(QVBoxLayout* c, BescheidpruefungWizardData* d)
{
    const qorElsterPDFPrintItem item = d->getVezavebescheidPDFItem();
    c->addWidget(label(item.isEmpty() ? QStringLiteral("Vezavebescheid") : item.getTitle(), this));
    c->addWidget(BescheidpruefungViews::buildErgebnisVergleich(this, d));
    if (QLabel* frist = BescheidpruefungViews::buildEinspruchsfristText(this, d))
        c->addWidget(frist);
    if (wizard() && !wizard()->isStepVisible(BescheidpruefungKeys::Bescheidpruefung))
        setNavigationButtonTexts(WizardNavigationButtonTexts(ButtonText(QStringLiteral("Fertig")), ButtonText(QStringLiteral("Fertig")), {}, {}));
}

void BescheidpruefungStepBescheidpruefung::fill(QVBoxLayout* c, BescheidpruefungWizardData* d)
{
    if (!isBuilt()) {
        d->processBescheiddaten();
        d->collectVariablen();
    }
    c->addWidget(BescheidpruefungViews::buildErgebnisVergleich(this, d));
    Bds003_* e = d->getBescheidDaten();
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("<b>Finanzamt</b>"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("<b>Programm</b>"), this), 0, 2);
    int row = 1;
    for (const QString& name : e ? e->variablenNamen() : QStringList()) {
        const BescheidPosten p = e->getPosten(name);
        if (!p.isVorhanden())
            continue;
        grid->addWidget(new QLabel(p.titel(), this), row, 0);
        grid->addWidget(new QLabel(p.bescheid().getText(), this), row, 1);
        grid->addWidget(new QLabel(p.programm().getText(), this), row, 2);
        grid->addWidget(new QLabel(p.klasse() == 2 || p.klasse() == 4 ? QStringLiteral("Abweichung") : QString(), this), row++, 3);
    }
    c->addLayout(grid);
    auto* objection = new QPushButton(QStringLiteral("Einspruch bearbeiten"), this);
    connect(objection, &QPushButton::clicked, this, &BescheidpruefungStepBescheidpruefung::showEinspruch);
    c->addWidget(objection);
    updateNavigationButtons();
}

void BescheidpruefungStepBescheidpruefung::updateNavigationButtons()
{
    BescheidpruefungWizardData* d = data();
    if (!d || !wizard() || wizard()->currentPage() != this)
        return;
    const bool einspruch = !d->getEinspruchsVariablen().isEmpty();
    wizard()->setStepVisible(BescheidpruefungKeys::Einspruch, einspruch);
    WizardNavigationButtonTexts t = navigationButtonTexts();
    t.setForward(ButtonText(einspruch ? QStringLiteral("Einspruch erstellen") : QStringLiteral("Weiter")));
    setNavigationButtonTexts(t);
}

void BescheidpruefungStepBescheidpruefung::updateAfterEinspruecheChanged()
{
    if (BescheidpruefungWizardData* d = data())
        d->collectVariablen();
    updateNavigationButtons();
}

void BescheidpruefungStepErgebnispruefung::fill(QVBoxLayout* c, BescheidpruefungWizardData* d)
{
    c->addWidget(label(d->getEinspruchsVariablen().isEmpty()
                           ? QStringLiteral("Sie haben keine Abweichung für einen Einspruch markiert.")
                           : QStringLiteral("Für %1 Abweichungen ist ein Einspruch vorgesehen.").arg(d->getEinspruchsVariablen().size()),
                       this));
}

void BescheidpruefungStepEinspruch::fill(QVBoxLayout* c, BescheidpruefungWizardData* d)
{
    QString letter = d->getBriefkopf(false, false) + d->getBetreffUndAnrede() + d->getAdVText();
    for (const auto& v : d->getSortierteVariablen())
        if (Bds003_* e = d->getBescheidDaten())
            letter += e->getPosten(v.first).einspruchText().replace(BescheidpruefungWizardData::Separator, QStringLiteral("<br>"));
    letter += d->getGrussformel();
    c->addWidget(label(letter, this));
}

} // namespace QOR
