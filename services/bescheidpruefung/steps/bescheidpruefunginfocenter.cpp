#include "bescheidpruefunginfocenter.h"
#include "bescheidpruefunginfocenterinfowidget.h"
#include "QorSdkCore/customevent.h"
#include "QorSdkGui/css.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/appcontext.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace QOR {

namespace {
const QString kFristVerstecken = QStringLiteral("FallEinspruchsfristanzeigeVerstecken");
const QString kFileProperties = QStringLiteral("FileProperties");
} // namespace

BescheidpruefungInfocenter::BescheidpruefungInfocenter(BescheidpruefungWizardData* data, QWidget* parent) : QWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("BescheidpruefungInfocenter"));
    setMinimumWidth(250);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panelLayout = new QVBoxLayout(this);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(m_scrollArea, 1);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("BescheidpruefungInfocenterContent"));
    m_infoWidget = new BescheidpruefungInfocenterInfoWidget(true, 0, m_content);
    m_infoWidget->setHideButtonVisible(false);

    m_fristWidget = new BescheidpruefungInfocenterInfoWidget(false, 1, m_content);
    connect(m_fristWidget, &BescheidpruefungInfocenterInfoWidget::hideWidget, this, &BescheidpruefungInfocenter::setEinspruchEingelegt);
    updateEinspruchsfrist();
    if (rsOptionsGlobal::getInstance()->getBoolOption(kFristVerstecken, kFileProperties))
        m_fristWidget->hide();

    if (QorServices::AppContext::isVelmoVersion()) {
        m_linkWidget = new BescheidpruefungInfocenterInfoWidget(true, 1, m_content);
        m_linkWidget->setHideButtonVisible(false);
        m_linkWidget->setTitleHidden(true);
        m_linkWidget->setText(QStringLiteral("<a href=\"slot:///main/specialAction(QString=openpatternletter)\">Einspruch einlegen</a>"));
    }

    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_infoWidget);
    contentLayout->addStretch(1);
    contentLayout->addSpacing(10);
    m_scrollArea->setWidget(m_content);
    panelLayout->addWidget(m_fristWidget);
    if (m_linkWidget)
        panelLayout->addWidget(m_linkWidget);

    updateStyle();
}

void BescheidpruefungInfocenter::setInfo(const QString& title, const QString& text)
{
    m_infoWidget->setTitle(title);
    m_infoWidget->setText(text);
}

void BescheidpruefungInfocenter::setFristInfo(const QString& title, const QString& text)
{
    m_fristWidget->setTitle(title);
    m_fristWidget->setText(text);
}

void BescheidpruefungInfocenter::updateEinspruchsfrist()
{
    // Without a valid end date there is nothing to count down (0 days would read "today").
    if (!m_data || !m_data->getEinspruchsfristEnde().isValid()) {
        setFristInfo(QString(), QString());
        m_fristWidget->hide();
        return;
    }
    const int days = m_data->getEinspruchsfristTage();
    const QString date = m_data->getEinspruchsfristEnde().getString(QString());
    QString title;
    QString text;
    if (days < 0) {
        title = QStringLiteral("Einspruchsfrist abgelaufen");
        text = QStringLiteral("<p>Die Einspruchsfrist endete am %1</p>").arg(date);
    } else if (days == 0) {
        title = QStringLiteral("Einspruchsfrist läuft heute ab");
        text = QStringLiteral("<p>Die Einspruchsfrist endet heute am %1</p>").arg(date);
    } else {
        title = QStringLiteral("Einspruchsfrist noch %1 Tage").arg(days);
        text = QStringLiteral("<p>Die Einspruchsfrist endet am %1</p><p><a href=\"mbrbrowser:///20001\">Einspruch zum Einhalten der Frist "
                              "einlegen (ohne Begründung)</a></p>")
                   .arg(date);
    }
    setFristInfo(title, text);
}

void BescheidpruefungInfocenter::setEinspruchEingelegt()
{
    if (m_data)
        m_data->setEinspruchEingelegt(true);
    m_fristWidget->hide();
    rsOptionsGlobal::getInstance()->updateOptionData(kFristVerstecken, kFileProperties, 1);
}

void BescheidpruefungInfocenter::updateStyle()
{
    if (!Css::instance()->flag(0))
        setStyleSheet(Css::externalCss(QStringLiteral(":/css/BescheidpruefungInfocenter.css")));
}

bool BescheidpruefungInfocenter::event(QEvent* e)
{
    if (e->type() == CustomEvent::InterfaceModeChange) {
        updateStyle();
        return true;
    }
    return QWidget::event(e);
}

} // namespace QOR
