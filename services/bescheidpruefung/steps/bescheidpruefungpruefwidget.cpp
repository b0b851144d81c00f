#include "bescheidpruefungpruefwidget.h"
#include "QorSdkGui/label.h"
#include "bescheidpruefungsteps.h"
#include "kbae20/bds003_.h"
#include "qorservices512/infowidget.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include <QCheckBox>
#include <QDomDocument>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace QOR {

namespace {
QString richtungText(int typ)
{
    return typ == BescheidpruefungLine::ZuGunsten     ? QStringLiteral("zu Ihren Gunsten")
           : typ == BescheidpruefungLine::ZuUngunsten ? QStringLiteral("zu Ihren Ungunsten")
                                                      : QString();
}
} // namespace

BescheidpruefungPruefwidget::BescheidpruefungPruefwidget(int view, BescheidpruefungWizardData* data, bool plain, QWidget* parent)
    : QWidget(parent), m_view(view), m_data(data), m_plain(plain)
{
    setObjectName(QStringLiteral("BescheidpruefungPruefwidget"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_scroll, 1);
    createContent();
}

BescheidpruefungPruefwidget::~BescheidpruefungPruefwidget() = default;

BescheidPosten BescheidpruefungPruefwidget::posten(const QString& var) const
{
    Bds003_* e = m_data ? m_data->getBescheidDaten() : nullptr;
    return e ? e->getPosten(var) : BescheidPosten();
}

void BescheidpruefungPruefwidget::createContent()
{
    auto* content = new QWidget(this);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    if (m_data) {
        BescheidpruefungDefinitionReader reader(BescheidpruefungDefinitionReader::Pruefwidget);
        QDomDocument doc;
        const QDomElement root = reader.loadDefinition(doc);
        reader.setData(m_data);
        reader.setPlain(m_plain);
        reader.createContext(m_data->getBescheidDaten(), m_data->getBesitzer());
        reader.groups().clear();
        if (!root.isNull())
            reader.walk(root, m_view == 1 ? BescheidpruefungDefinitionReader::Relevant : BescheidpruefungDefinitionReader::Alles,
                        m_lines, m_changed);
        for (const auto& c : reader.changedVariablen())
            if (!c.first.isEmpty())
                m_korrekturLabels.append(c);
    }
    int r = 0;
    for (const BescheidpruefungLine& line : m_lines) {
        const int typ = line.getTyp();
        if (line.isCheckLine()) {
            Row row;
            row.var = line.getVarname();
            row.label = line.getLabel();
            row.frame = new QWidget(content);
            row.frame->setObjectName(QStringLiteral("zeile_") + row.var);
            auto* h = new QHBoxLayout(row.frame);
            h->setContentsMargins(0, 0, 0, 0);
            auto* text = new QLabel(QStringLiteral("<b>%1</b> %2").arg(line.getLabel().toHtmlEscaped(), richtungText(line.getDifferenzTyp())), row.frame);
            h->addWidget(text, 1);
            row.gelesen = new QCheckBox(QStringLiteral("Gelesen"), row.frame);
            row.gelesen->setObjectName(QStringLiteral("gelesen_") + row.var);
            row.einspruch = new QCheckBox(QStringLiteral("Für Einspruch vormerken"), row.frame);
            row.einspruch->setObjectName(QStringLiteral("einspruch_") + row.var);
            h->addWidget(row.gelesen);
            h->addWidget(row.einspruch);
            grid->addWidget(row.frame, r, 0);
            grid->addWidget(new QLabel(line.getFinanzamt(), content), r, 1, Qt::AlignRight);
            grid->addWidget(new QLabel(line.getProgramm(), content), r, 2, Qt::AlignRight);
            grid->addWidget(new QLabel(line.getDifferenz(), content), r++, 3, Qt::AlignRight);
            const QString var = row.var;
            connect(row.gelesen, &QCheckBox::toggled, this, [this, var](bool on) { setGelesen(var, on); });
            connect(row.einspruch, &QCheckBox::toggled, this, [this, var](bool on) { setEinspruch(var, on); });
            m_rows.append(row);
            continue;
        }
        const QString name = typ == BescheidpruefungLine::MainTitle    ? QStringLiteral("bescheidpruefwidgetMaintitle")
                             : typ == BescheidpruefungLine::Title      ? QStringLiteral("bescheidpruefwidgetTitle")
                             : typ == BescheidpruefungLine::GroupTitle || typ == BescheidpruefungLine::GroupSum
                                 ? QStringLiteral("bescheidpruefwidgetTitlegroupTitle")
                                 : QStringLiteral("bescheidpruefwidgetTitlegroupLabel");
        const bool bold = typ == BescheidpruefungLine::MainTitle || typ == BescheidpruefungLine::Title
                          || typ == BescheidpruefungLine::GroupTitle || typ == BescheidpruefungLine::GroupSum;
        auto* label = new Label(bold ? QStringLiteral("<b>%1</b>").arg(line.getLabel().toHtmlEscaped()) : line.getLabel().toHtmlEscaped(), content);
        label->setObjectName(name);
        grid->addWidget(label, r, 0);
        grid->addWidget(new QLabel(line.getFinanzamt(), content), r, 1, Qt::AlignRight);
        grid->addWidget(new QLabel(line.getProgramm(), content), r, 2, Qt::AlignRight);
        grid->addWidget(new QLabel(line.getDifferenz(), content), r++, 3, Qt::AlignRight);
    }
    grid->setRowStretch(r, 1);
    m_scroll->setWidget(content);
    updateAccordions();
}

BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getEinspruchLinks() const
{
    Variablen out;
    for (const Row& r : m_rows)
        if (posten(r.var).status() == 3)
            out.append(qMakePair(r.var, QStringLiteral("%1: %2").arg(r.label, QStringLiteral("Einspruch"))));
    return out;
}

BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getEinspruchsVariablen() const
{
    Variablen out;
    for (const Row& r : m_rows)
        if (posten(r.var).status() == 3)
            out.append(qMakePair(r.var, r.label));
    return out;
}

BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getKorrekturVariablen() const
{
    Variablen out;
    for (const Row& r : m_rows)
        if (m_data && m_data->isVariableAbweichend(r.var))
            out.append(qMakePair(r.var, r.label));
    for (const auto& c : m_korrekturLabels) {
        bool known = false;
        for (const Row& r : m_rows)
            known |= r.var == c.first;
        if (!known)
            out.append(c);
    }
    return out;
}

BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getUngelesenVariablen() const
{
    Variablen out;
    for (const Row& r : m_rows)
        if (!posten(r.var).isGelesen())
            out.append(qMakePair(r.var, r.label));
    return out;
}

void BescheidpruefungPruefwidget::setEinspruch(const QString& var, bool on)
{
    BescheidPosten p = posten(var);
    if (p.isNull() || (p.status() == 3) == on)
        return;
    p.setStatus(on ? 3 : 1);
    updateAccordion(var);
    emit einspruchChanged(var);
}

void BescheidpruefungPruefwidget::setGelesen(const QString& var, bool on)
{
    BescheidPosten p = posten(var);
    if (p.isNull() || p.isGelesen() == on)
        return;
    p.setGelesen(on);
    updateAccordion(var);
    emit einspruchChanged(var);
}

void BescheidpruefungPruefwidget::showAccordion(const QString& var)
{
    for (const Row& r : m_rows)
        if (r.var == var && r.frame) {
            m_states.insert(var, AccordionOpen);
            m_scroll->ensureWidgetVisible(r.frame, 50, 50);
            emit stateChanged(var, AccordionOpen);
            return;
        }
}

void BescheidpruefungPruefwidget::updateAccordion(const QString& var)
{
    for (Row& r : m_rows)
        if (r.var == var) {
            const BescheidPosten p = posten(var);
            const QSignalBlocker a(r.gelesen), b(r.einspruch);
            r.gelesen->setChecked(p.isGelesen());
            r.einspruch->setChecked(p.status() == 3);
            return;
        }
}

void BescheidpruefungPruefwidget::updateAccordions()
{
    for (const Row& r : m_rows)
        updateAccordion(r.var);
}

void BescheidpruefungPruefwidget::updateState(const QString& var, AccordionState state)
{
    for (const Row& r : m_rows)
        if (r.var == var) {
            m_states.insert(var, state);
            return;
        }
}

void BescheidpruefungPruefwidget::print() { QorServices::Message::notAvailable(this); }

BescheidpruefungPruefMessage::BescheidpruefungPruefMessage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vezavebescheid prüfen"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Sie haben noch nicht alle relevanten Abweichungen geprüft."), this));
    auto* h = new QHBoxLayout;
    auto* stay = new QPushButton(QStringLiteral("Weiter prüfen (empfohlen)"), this);
    auto* go = new QPushButton(QStringLiteral("Trotzdem zum nächsten Schritt wechseln"), this);
    stay->setDefault(true);
    h->addWidget(stay);
    h->addWidget(go);
    l->addLayout(h);
    connect(stay, &QPushButton::clicked, this, &QDialog::reject);
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
}

int BescheidpruefungPruefMessage::exec()
{
    return QorServices::execDialog(this, QStringLiteral("Sie haben noch nicht alle relevanten Abweichungen geprüft.")) == QDialog::Accepted ? 1 : 0;
}

BescheidpruefungInfocenter::BescheidpruefungInfocenter(BescheidpruefungWizardData* data, QWidget* parent)
    : QWidget(parent), m_info(new QorServices::InfoWidget(this))
{
    setObjectName(QStringLiteral("BescheidpruefungInfocenter"));
    auto* l = new QVBoxLayout(this);
    if (QLabel* frist = BescheidpruefungViews::buildEinspruchsfristText(this, data))
        l->addWidget(frist);
    l->addWidget(m_info, 1);
}

void BescheidpruefungInfocenter::setInfo(const QString& title, const QString& html)
{
    m_info->setTitle(title);
    m_info->setText(html);
}

} // namespace QOR

qorMeinEinspruchLinkflyout::qorMeinEinspruchLinkflyout(const QVector<QPair<QString, QString>>& links, QWidget* anchor, QWidget* parent,
                                                       const QString& title, const QString& text)
    : QOR::Flyout(anchor, anchor ? anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height())) : QPoint(), Qt::Popup, parent)
{
    Q_UNUSED(title)
    Q_UNUSED(text)
    setObjectName(QStringLiteral("qorMeinEinspruchLinkflyout"));
    setPointerPosition(20);
    m_entries.append(qMakePair(QStringLiteral("Einspruch ansehen und bearbeiten"), QStringLiteral("showEinspruch")));
    for (const auto& l : links)
        m_entries.append(qMakePair(l.second, l.first));
    m_entries.append(qMakePair(QStringLiteral("Weiter zum nächsten Schritt"), QStringLiteral("showNextStep")));
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    for (const auto& e : m_entries) {
        auto* b = new QPushButton(e.first, content);
        b->setFlat(true);
        const QString action = e.second;
        connect(b, &QPushButton::clicked, this, [this, action] { trigger(action); });
        v->addWidget(b);
    }
    setContent(content);
}

void qorMeinEinspruchLinkflyout::trigger(const QString& action)
{
    emit clicked(action);
    close();
}
