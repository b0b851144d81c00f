#include "bescheidpruefungsteps.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/hairline.h"
#include "QorSdkGui/iconbutton.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/segmentedcontrol.h"
#include "bescheidpruefungpruefwidget.h"
#include "kbae20/bds003_.h"
#include "kcore20/globalinst.h"
#include "kcore20/replacedefbase.h"
#include "kcore20/rsoptionsglobal.h"
#include "kgui20/identifikator.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/rscommonmainwindow.h"
#include "mainapp/rsdromainwindow.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/appcontext.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/message.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include <QApplication>
#include <QGridLayout>
#include <QStackedWidget>
#include <QTimer>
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

BescheidpruefungStepBescheidpruefung::BescheidpruefungStepBescheidpruefung(QWidget* parent, Wizard* wizard, const QString& name)
    : WizardDialogInterface(parent, wizard, name),
      m_saved(ButtonText(KnownButtonStrings::Weiter()), ButtonText(KnownButtonStrings::Fertig()), ButtonText(KnownButtonStrings::Zurueck()),
              ButtonText(KnownButtonStrings::WeiterOhnePruefung()), ButtonText())
{
    setObjectName(QStringLiteral("bescheidpruefung-step-pruefung"));
    if (rsCommonMainWindow* w = rs_getCommonMainWindow()) {
        connect(this, &BescheidpruefungStepBescheidpruefung::progressBarStart, w,
                [w](const QString& t, int a, int b, bool c, bool d) { w->progressBarStart(t, a, b, c, d); });
        connect(this, &BescheidpruefungStepBescheidpruefung::progressBarStep, w, [w] { w->progressBarStep(); });
        connect(this, &BescheidpruefungStepBescheidpruefung::progressBarStop, w, [w] { w->progressBarStop(); });
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
}

BescheidpruefungStepBescheidpruefung::~BescheidpruefungStepBescheidpruefung() = default;

BescheidpruefungWizardData* BescheidpruefungStepBescheidpruefung::data() const
{
    return qobject_cast<BescheidpruefungWizardData*>(DataPointer());
}

bool BescheidpruefungStepBescheidpruefung::isAgreement() const
{
    BescheidpruefungWizardData* d = data();
    return d && !d->isGespeicherterProgrammwertAbweichend();
}

int BescheidpruefungStepBescheidpruefung::getSegmentID(int segment)
{
    if (segment == 0 || segment == 1)
        return segment;
    qor_logAssert(__FILE__, __LINE__, QStringLiteral("BescheidpruefungStepBescheidpruefung::getSegmentID unbekanntes Segment"));
    return -1;
}

BescheidpruefungPruefwidget* BescheidpruefungStepBescheidpruefung::pruefwidget(int segment) const
{
    const int i = getSegmentID(segment);
    return m_views && i >= 0 ? qobject_cast<BescheidpruefungPruefwidget*>(m_views->widget(i)) : nullptr;
}

QString BescheidpruefungStepBescheidpruefung::einspruchButtonText()
{
    return global::GetGlobal()->isBusinessVersion() ? QStringLiteral("Ihr Einspruch ") : QStringLiteral("Mein Einspruch ");
}

void BescheidpruefungStepBescheidpruefung::build()
{
    BescheidpruefungWizardData* d = data();
    if (!isBuilt()) {
        if (d) {
            d->processBescheiddaten();
            buildContent(d);
        }
        setBuilt(true);
    }
    if (Wizard* w = wizard()) {
        m_left = new QWidget(this);
        auto* h = new QHBoxLayout(m_left);
        h->setContentsMargins(0, 0, 0, 0);
        const bool velmo = QorServices::AppContext::isVelmoVersion();
        auto button = [&](const QString& text, const char* velmoIcon, const char* icon) {
            auto* b = new IconButton(velmo ? 0 : 3, m_left);
            b->setText(text);
            b->setIconName(QString::fromLatin1(velmo ? velmoIcon : icon));
            h->addWidget(b);
            return b;
        };
        m_printButton = button(KnownButtonStrings::Drucken(), "DRUCK", "DRUCK_HELL");
        connect(m_printButton, &IconButton::clicked, this, &BescheidpruefungStepBescheidpruefung::print);
        m_printButton->setVisible(!isAgreement() || (m_details && m_details->isVisibleTo(this)));
        IconButton* comments = button(QStringLiteral("Erläuterungen vom Finanzamt"), "ERLAEUTERUNGENVOMFINANZAMT",
                                      "ERLAEUTERUNGENVOMFINANZAMT_HELL");
        connect(comments, &IconButton::clicked, this, &BescheidpruefungStepBescheidpruefung::showFinanzamtKommentare);
        if ((global::rs_getTestFlags() & 0x4) && !isAgreement()) {
            IconButton* all = button(QStringLiteral("TF4: Vollständiger Vergleich"), "BESCHEIDKONTROLLIEREN", "DRUCKVORSCHAU_HELL");
            connect(all, &IconButton::clicked, this, &BescheidpruefungStepBescheidpruefung::showVollstaendigenVergleich);
        }
        w->setLeftSideWidget(m_left);
        m_left->show();
    }
    checkSteps();
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    const QString open = QStringLiteral("BescheidpruefungOpenDialogVariable");
    if (o->hasOption(open, QStringLiteral("Private")) && !o->getOptionString(open, QStringLiteral("Private")).isEmpty())
        QTimer::singleShot(1000, this, &BescheidpruefungStepBescheidpruefung::einspruchClickedFromDialog);
}

void BescheidpruefungStepBescheidpruefung::buildContent(BescheidpruefungWizardData* d)
{
    emit progressBarStart(QStringLiteral("Prüfung vorbereiten"), 0, 6, true, true);
    auto* content = new QWidget(this);
    auto* box = new QVBoxLayout(content);
    m_agreement = isAgreement();
    if (m_agreement) {
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(10);
        auto* top = new QVBoxLayout;
        top->setContentsMargins(20, 10, 20, 0);
        top->setSpacing(10);
        auto* title = new Label(QStringLiteral("Vezavebescheid vom %1").arg(d->getBescheiddatum().getString(QString())), content);
        title->setObjectName(QStringLiteral("bescheidErgebnisTitle"));
        title->setWordWrap(true);
        top->addWidget(title);
        top->addWidget(BescheidpruefungViews::buildErgebnisVergleich(content, d));
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        m_detailsButton = new Button(KnownButtonStrings::DetailsAnzeigen(), content);
        connect(m_detailsButton, &QPushButton::clicked, this, &BescheidpruefungStepBescheidpruefung::showHideDetails);
        row->addWidget(m_detailsButton);
        if (global::rs_getTestFlags() & 0x4) {
            auto* all = new Button(QStringLiteral("TF4: Vollständiger Vergleich"), content);
            connect(all, &QPushButton::clicked, this, &BescheidpruefungStepBescheidpruefung::showVollstaendigenVergleich);
            row->addWidget(all);
        }
        row->addStretch(1);
        top->addLayout(row);
        m_details = new BescheidpruefungPruefwidget(0, d, true, content);
        m_details->hide();
        if (d->showLohnvezaveErmaessigung()) {
            m_lohn = createLohnvezaveErmaessigungWidget(content, d);
            m_lohn->setMaximumWidth(650);
            m_lohn->setContentsMargins(20, 10, 20, 0);
        }
        emit progressBarStep();
        box->addLayout(top);
        box->addWidget(m_details, 9999);
        if (m_lohn)
            box->addWidget(m_lohn);
        box->addStretch(1);
    } else {
        box->setContentsMargins(0, 10, 0, 0);
        box->setSpacing(10);
        m_switch = new SegmentedControl(0, content);
        m_switch->addSegment(QStringLiteral("Gesamter Vezavebescheid"), QString());
        m_switch->addSegment(QStringLiteral("Nur relevante Abweichungen"), QString());
        m_einspruchButton = new IconButton(0, content);
        m_einspruchButton->setObjectName(QStringLiteral("meinEinspruchButton"));
        m_einspruchButton->setFocusPolicy(Qt::NoFocus);
        m_einspruchButton->setText(einspruchButtonText());
        m_einspruchButton->setIconName(QStringLiteral("EINSPRUCH"));
        connect(m_einspruchButton, &IconButton::clicked, this, &BescheidpruefungStepBescheidpruefung::showMeinEinspruchButtonMenu);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(20, 0, 20, 0);
        row->addWidget(m_switch);
        row->addStretch(1);
        row->addWidget(m_einspruchButton, 0, Qt::AlignVCenter);
        m_views = new QStackedWidget(content);
        connect(m_switch, &SegmentedControl::currentChanged, this, &BescheidpruefungStepBescheidpruefung::showSegment);
        auto* line = new HairLine(Qt::Horizontal, content);
        line->setObjectName(QStringLiteral("bescheidpruefung-separator"));
        line->setWeight(1);
        line->setColor(QStringLiteral("COLOR_BESCHEIDPRUEFUNG_SEPARATOR"));
        emit progressBarStep();
        auto* a = new BescheidpruefungPruefwidget(0, d, false, m_views);
        emit progressBarStep();
        auto* b = new BescheidpruefungPruefwidget(1, d, false, m_views);
        for (BescheidpruefungPruefwidget* w : {a, b}) {
            connect(w, &BescheidpruefungPruefwidget::einspruchChanged, this, &BescheidpruefungStepBescheidpruefung::checkSteps);
            connect(w, &BescheidpruefungPruefwidget::einspruchChanged, this, &BescheidpruefungStepBescheidpruefung::updateNavigationButtons);
        }
        connect(a, &BescheidpruefungPruefwidget::einspruchChanged, b, &BescheidpruefungPruefwidget::updateAccordion);
        connect(b, &BescheidpruefungPruefwidget::einspruchChanged, a, &BescheidpruefungPruefwidget::updateAccordion);
        connect(a, &BescheidpruefungPruefwidget::stateChanged, b, &BescheidpruefungPruefwidget::updateState);
        connect(b, &BescheidpruefungPruefwidget::stateChanged, a, &BescheidpruefungPruefwidget::updateState);
        m_views->insertWidget(getSegmentID(0), a);
        m_views->insertWidget(getSegmentID(1), b);
        m_views->setCurrentIndex(getSegmentID(0));
        m_switch->setCurrentIndex(getSegmentID(0));
        emit progressBarStep();
        box->addLayout(row);
        box->addWidget(line);
        box->addWidget(m_views, 1);
    }
    m_info = new BescheidpruefungInfocenter(d, this);
    QString html;
    if (m_agreement && !d->getVezavebescheid()->isEmpty()) {
        html = QStringLiteral("<p>Die Ergebnisse von Finanzamt und Programm stimmen überein.</p><p>Das Finanzamt hat also alle Punkte in "
                              "Ihrer Vezaveerklärung anerkannt.</p>");
        if (d->getVezavebescheid()->getVezavebescheidPDF().isEmpty())
            html += QStringLiteral("<p><b>Bitte beachten Sie:</b></p><p>Nur der Papiervezavebescheid ist rechtlich relevant.</p>");
    } else {
        html = QStringLiteral(
            "<p>Prüfen Sie, wie es zu den relevanten Abweichungen kommt. Bei unberechtigten Abweichungen können Sie Einspruch einlegen. "
            "Stimmen Sie den Abweichungen zu, sollten Sie die Daten in der Vezaveerklärung korrigieren, damit im nächsten Jahr alles "
            "stimmt.<br></p>"
            "<table width=\"100%\"><tr><td width=\"25\"><img src=\"pixmap:BESCHEIDPRUEFEN_GUT_16\" width=\"16\"></td><td>- Relevante "
            "Abweichung zu Ihren Gunsten</td></tr>"
            "<tr><td width=\"25\"><img src=\"pixmap:BESCHEIDPRUEFEN_SCHLECHT_16\" width=\"16\"></td><td>- Relevante Abweichung zu Ihren "
            "Ungunsten</td></tr></table>"
            "<p>Die anderen Werte stimmen entweder überein oder ergeben sich als Folge von anderen Abweichungen.</p>"
            "<p>Einige Werte werden von einzelnen Bundesländern gar nicht übermittelt. Es stimmen aber die Summen.</p>"
            "<p><a href=\"help:///tech/elster_herunterladenvezavebescheid.html\">mehr ...</a></p>");
    }
    m_info->setInfo(QStringLiteral("Vezavebescheid prüfen"), html);
    emit progressBarStep();
    m_splitter = new WizardStepSplitter(this);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_splitter->addWidget(content);
    m_splitter->addWidget(m_info);
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_splitter, 1);
    emit progressBarStop();
}

QWidget* BescheidpruefungStepBescheidpruefung::createLohnvezaveErmaessigungWidget(QWidget* parent, BescheidpruefungWizardData* data)
{
    Q_UNUSED(data)
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("lohnvezaveErmaessigung"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto* t = new Label(QStringLiteral("Bekommen Sie regelmäßig so hohe Erstattungen?"), w);
    t->setWordWrap(true);
    l->addWidget(t);
    auto* x = new Label(QStringLiteral("Warum dem Staat ein kostenloses Darlehn gewähren? Mit einem Antrag auf Lohnvezave-Ermäßigung müssen "
                                       "Sie zukünftig Monat für Monat weniger Vezaven zahlen. So verfügen Sie früher über Ihr Geld."),
                        w);
    x->setWordWrap(true);
    l->addWidget(x);
    auto* b = new QPushButton(QStringLiteral("Antrag auf Lohnvezave-Ermäßigung für %1 stellen").arg(global::GetGlobal()->getVezavejahr_4() + 1), w);
    l->addWidget(b);
    // Taking over into the wage-tax reduction needs the takeover into that mode.
    connect(b, &QPushButton::clicked, w, [w] { QorServices::Message::notAvailable(w); });
    return w;
}

void BescheidpruefungStepBescheidpruefung::checkSteps()
{
    BescheidpruefungWizardData* d = data();
    BescheidpruefungPruefwidget* a = pruefwidget(0);
    if (!d || !a)
        return;
    const BescheidpruefungPruefwidget::Variablen marked = a->getEinspruchsVariablen();
    d->setEinspruchsVariablen(marked);
    m_einspruchButton->setCounter(marked.size());
    if (Wizard* w = wizard()) {
        w->setStepTitle(BescheidpruefungKeys::ErgebnisPruefung,
                        marked.isEmpty() ? QStringLiteral("Prüfung abschließen") : QStringLiteral("Einspruch einlegen"));
        w->setStepVisible(BescheidpruefungKeys::Einspruch, !marked.isEmpty());
    }
}

void BescheidpruefungStepBescheidpruefung::afterShow() { updateNavigationButtons(); }

void BescheidpruefungStepBescheidpruefung::updateNavigationButtons()
{
    Wizard* w = wizard();
    if (!w || w->currentPage() != this)
        return;
    // The texts to restore are those of the moment the step became current, saved once.
    if (!m_savedTexts) {
        m_saved = navigationButtonTexts();
        m_savedTexts = true;
    }
    WizardNavigationButtonTexts t = m_saved;
    BescheidpruefungPruefwidget* a = pruefwidget(0);
    if (isAgreement())
        t.setForward(ButtonText(KnownButtonStrings::Fertig()));
    else if (a && !a->getEinspruchsVariablen().isEmpty())
        t.setForward(ButtonText(KnownButtonStrings::WeiterEinspruchEinlegen()));
    else
        t.setForward(ButtonText(KnownButtonStrings::WeiterZuPruefungAbschliessen()));
    setNavigationButtonTexts(t);
}

void BescheidpruefungStepBescheidpruefung::cleanup()
{
    if (Wizard* w = wizard()) {
        if (QWidget* left = w->setLeftSideWidget(nullptr))
            left->deleteLater();
        m_left = nullptr;
        m_printButton = nullptr;
    }
    if (m_savedTexts) {
        setNavigationButtonTexts(m_saved);
        m_savedTexts = false;
    }
}

int BescheidpruefungStepBescheidpruefung::updateWizardData()
{
    BescheidpruefungWizardData* d = data();
    BescheidpruefungPruefwidget* a = pruefwidget(0);
    if (!d || !a)
        return 0;
    d->setEinspruchsVariablen(a->getEinspruchsVariablen());
    d->setKorrekturVariablen(a->getKorrekturVariablen());
    return a->getUngelesenVariablen().size();
}

bool BescheidpruefungStepBescheidpruefung::checkInput(WizardStepDirections direction)
{
    if (direction == WizardForward) {
        if (updateWizardData() > 0) {
            QorServices::DarkenWidgetRAII darken(rs_getCommonMainWindow());
            BescheidpruefungPruefMessage m(this);
            if (m.exec() == 0)
                return false;
        }
        checkSteps();
        return true;
    }
    if (int(direction) == 4 && isAgreement()) {
        if (rsCommonApplication* app = rsCommonApplication::instance())
            if (QWidget* main = app->commonMainWidget())
                QMetaObject::invokeMethod(main, "openDialog", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("NB[M]")));
        return false;
    }
    return true;
}

void BescheidpruefungStepBescheidpruefung::updateAfterEinspruecheChanged()
{
    checkSteps();
    for (int s : {0, 1})
        if (BescheidpruefungPruefwidget* w = pruefwidget(s))
            w->updateAccordions();
    updateNavigationButtons();
}

void BescheidpruefungStepBescheidpruefung::showSegment(int index)
{
    if (m_views)
        m_views->setCurrentIndex(index);
}

void BescheidpruefungStepBescheidpruefung::showHideDetails()
{
    if (!m_details)
        return;
    const bool show = m_details->isHidden();
    m_details->setVisible(show);
    m_detailsButton->setText(show ? KnownButtonStrings::DetailsAusblenden() : KnownButtonStrings::DetailsAnzeigen());
    if (m_printButton)
        m_printButton->setVisible(show);
    if (m_lohn)
        m_lohn->setVisible(!show);
}

void BescheidpruefungStepBescheidpruefung::print()
{
    if (m_agreement && m_details)
        m_details->print();
    else if (m_views)
        if (auto* w = qobject_cast<BescheidpruefungPruefwidget*>(m_views->currentWidget()))
            w->print();
}

void BescheidpruefungStepBescheidpruefung::showViewer(int page, const QString& title)
{
    BescheidpruefungWizardData* d = data();
    if (!d)
        return;
    auto* main = dynamic_cast<rsDroMainWindow*>(rs_getCommonMainWindow());
    if (!main)
        return;
    QorServices::DarkenWidgetRAII darken(main);
    main->updateVezaveData();
    main->showViewerSeite(Identifikator(page, 0, int(d->getBesitzer()), 1, 0), 18, 0);
    QWidget* preview = nullptr;
    if (rsCommonApplication* app = rsCommonApplication::instance())
        if (QWidget* w = app->commonMainWidget())
            preview = w->findChild<QWidget*>(QStringLiteral("rsFormularPreview"));
    if (!preview)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("rsFormularPreview"))
                preview = w;
    if (preview)
        preview->setWindowTitle(title);
}

void BescheidpruefungStepBescheidpruefung::showFinanzamtKommentare() { showViewer(2567, QStringLiteral("Kommentare des Finanzamts")); }

void BescheidpruefungStepBescheidpruefung::showVollstaendigenVergleich() { showViewer(2566, QStringLiteral("Vollständiger Vergleich")); }

void BescheidpruefungStepBescheidpruefung::einspruchClickedFromDialog()
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    const QString open = QStringLiteral("BescheidpruefungOpenDialogVariable");
    const QString var = o->getOptionString(open, QStringLiteral("Private"));
    if (var.isEmpty())
        return;
    o->updateOptionDataNotPersistent(open, QStringLiteral("Private"), QString());
    einspruchClicked(var);
}

void BescheidpruefungStepBescheidpruefung::einspruchClicked(const QString& var)
{
    if (m_views)
        if (auto* w = qobject_cast<BescheidpruefungPruefwidget*>(m_views->currentWidget()))
            w->showAccordion(var);
}

void BescheidpruefungStepBescheidpruefung::showMeinEinspruchButtonMenu()
{
    BescheidpruefungPruefwidget* a = pruefwidget(0);
    const BescheidpruefungPruefwidget::Variablen links = a ? a->getEinspruchLinks() : BescheidpruefungPruefwidget::Variablen();
    if (links.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Kein Einspruch erfasst"),
                                      QStringLiteral("<p>Bisher haben Sie noch keinem Punkt widersprochen.</p><p>Bitte klicken Sie die "
                                                     "relevanten Abweichungen an und wählen Sie dort \"Für Einspruch vormerken\".</p>"));
        return;
    }
    auto* flyout = new qorMeinEinspruchLinkflyout(links, m_einspruchButton, nullptr, QString(), QString());
    flyout->setAttribute(Qt::WA_DeleteOnClose);
    connect(flyout, &qorMeinEinspruchLinkflyout::clicked, this, &BescheidpruefungStepBescheidpruefung::meinEinspruchActionClicked);
    flyout->show();
}

void BescheidpruefungStepBescheidpruefung::meinEinspruchActionClicked(const QString& action)
{
    if (action == QLatin1String("showEinspruch"))
        emit showEinspruch();
    else if (action == QLatin1String("showNextStep")) {
        if (Wizard* w = wizard())
            w->showNextStep();
    } else if (!action.isEmpty())
        einspruchClicked(action);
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
