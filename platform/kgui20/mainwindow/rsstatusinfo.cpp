#include "kgui20/mainwindow/rsstatusinfo.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "kreli20/lohnvezavebeide.h"
#include "kreli20/lst/lohnfall.h"
#include "kcore20/program/project.h"
#include "kbae20/steuerdatensatz.h"
#include "kbae20/steuerfelder.h"
#include "kgui20/rscommonapplication.h"
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>

rsStatusInfo::rsStatusInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rsStatusInfo"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    m_state = new QLabel(this);
    m_tax = new QLabel(this);
    layout->addWidget(m_state);
    layout->addSpacing(24);
    layout->addWidget(m_tax);
    refresh();
}

namespace {
QHash<unsigned long, std::function<QString()>>& modeTexts()
{
    static QHash<unsigned long, std::function<QString()>> texts;
    return texts;
}

QString euro(const DatenTyp& v)
{
    const EuroType e = v.toEuro();
    return (e.isNull() ? EuroType::fromCent(0) : e).getText() + QStringLiteral(" €");
}
} // namespace

void rsStatusInfo::refresh()
{
    const ProjektIndex active = ProjektIndex::activeIndex();
    const Vezave* v = GetVezavePtrGlobal(active);
    QWidget* main = rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr;
    if (!main)
        main = window();
    const bool planspiel = main && main->property("isPlanspielModusActive").toInt() != 0;
    // In the what-if mode the case's copy is kept in a temporary file, which is no saving of the
    // case: changes it had before stay unsaved.
    const bool unsaved = v && (v->SichernNoetig()
                               || (planspiel && rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("planspielModusSichernNoetig"),
                                                                                             QStringLiteral("Private"))));
    QStringList state;
    state << (unsaved ? QStringLiteral("Ungespeicherte Änderungen") : QStringLiteral("Keine ungespeicherten Änderungen"));
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Musterfall"), QStringLiteral("FileProperties")))
        state << QStringLiteral("Musterfall");
    if (planspiel)
        state << QStringLiteral("Planspielmodus");
    m_state->setText(state.join(QStringLiteral(" · ")));

    // The wage-tax modes show their own result.
    if (ZeigeLohnvezave* lohn = QOR::global::getLohnvezaveberechnungPtr_global(true, active))
        if (LohnvezaveBeide* l = lohn->LohnvezaveBerechnung())
            if (Variable* text = QOR::Lst::istLohnModus(QOR::Project::getCurrentModi()) ? l->getVar(QStringLiteral("StatusText")) : nullptr) {
                m_tax->setText(text->value().toQString());
                return;
            }
    for (auto it = modeTexts().cbegin(); it != modeTexts().cend(); ++it)
        if (QOR::Project::isModiActive(it.key())) {
            m_tax->setText(it.value()());
            return;
        }
    // The VAT, trade-tax, findings and advance-return modes show their return's result.
    const QString betrieb = Steuerrecht::statusText(v, QOR::Project::getCurrentModi() & 0x20188, steuerjahrDesModus());
    if (!betrieb.isEmpty()) {
        m_tax->setText(betrieb);
        return;
    }
    // The income-tax modes show the assessed tax and what the return ends in.
    TVezave* st = nullptr;
    if (QOR::Project::isModiActive(0x10035))
        if (ZeigeVezave* z = active.getVezaveberechnungPtr())
            st = z->VezaveBerechnung(true);
    if (!st) {
        m_tax->setText(QString());
        return;
    }
    const double ergebnis = st->get(QStringLiteral("ZahlungErstattungAbschlusszahlung")).toDouble();
    m_tax->setText(QStringLiteral("Einkommensteuer: %1   Solidaritätszuschlag: %2   %3: %4")
                       .arg(euro(st->get(QStringLiteral("ESt"))), euro(st->get(QStringLiteral("SolZ"))),
                            ergebnis < 0 ? QStringLiteral("Nachzahlung") : QStringLiteral("Erstattung"),
                            EuroType::fromDouble(qAbs(ergebnis)).getText() + QStringLiteral(" €")));
}

void rsStatusInfo::setModeText(unsigned long mode, std::function<QString()> text)
{
    if (text)
        modeTexts().insert(mode, std::move(text));
    else
        modeTexts().remove(mode);
}

QString rsStatusInfo::stateText() const { return m_state->text(); }
QString rsStatusInfo::taxText() const { return m_tax->text(); }
