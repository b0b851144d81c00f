/*
 * Builds a scrollable page that sets the notice's values beside the program's, prints it, and
 * offers a flyout of links to the objection points. The constructor walks the XML check definition
 * once; the reader evaluates the elements, and the rows built go into the layout while a record of
 * each goes into m_lines in the same order. Later questions about objections, unread items and
 * corrections are answered from the live widgets, whereas printing works from the records. The
 * records must therefore stay in step with the rows, since the print loop recognises titles and
 * groups by their sequence. The flyout is independent of the page and reports only an action text.
 */
#include "bescheidpruefungpruefwidget.h"
#include "QorSdkCore/customevent.h"
#include "QorSdkGui/css.h"
#include "QorSdkGui/hairline.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/label.h"
#include "bescheidpruefungpruefaccordion.h"
#include "bescheidpruefungsteps.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/waitcursor.h"
#include "kbae20/bds003_.h"
#include "qorservices512/infowidget.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/zprintstring.h"
#include "kgui20/dataview/anlage.h"
#include "kgui20/dataview/formviewer.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/parser.h"
#include <QApplication>
#include <QDomDocument>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace QOR {

namespace {
// Serves both as the tag compared at the top level of the definition and as the tag searched for
// inside groups.
const QString kLine = QStringLiteral("line");

// The rows are rich text, so a value such as "a < b" has to become "a &lt; b" or the label would
// read the rest as markup. The records in m_lines get the unescaped value, because the print does
// not use HTML.
QString escaped(const QString& value) { return value.toHtmlEscaped(); }
} // namespace

// ---------------------------------------------------------------- group title

BescheidpruefungPruefwidgetTitlegroupTitle::BescheidpruefungPruefwidgetTitlegroupTitle(const QString& text, QWidget* parent)
    : Label(text, parent)
{
    // The sum row of a title group carries the same object name, so a style rule for this name
    // reaches both.
    setObjectName(QStringLiteral("bescheidpruefwidgetTitlegroupTitle"));
}

// Held through QPointer, so an accordion destroyed elsewhere turns into null here instead of
// leaving a dangling pointer.
void BescheidpruefungPruefwidgetTitlegroupTitle::addAccordion(BescheidpruefungPruefAccordion* accordion) { m_accordions << accordion; }

// Entries whose accordion has been destroyed are dropped from the result, so callers get no null
// pointers.
QList<BescheidpruefungPruefAccordion*> BescheidpruefungPruefwidgetTitlegroupTitle::accordions() const
{
    QList<BescheidpruefungPruefAccordion*> out;
    for (const auto& a : m_accordions)
        if (a)
            out << a.data();
    return out;
}

// Asks isHidden() and not isVisible(): the latter is false for every child while the page itself
// is not on screen, which would hide the title too early. A title without living accordions gets
// hidden, and that includes one whose group has only plain rows.
void BescheidpruefungPruefwidgetTitlegroupTitle::updateVisibility()
{
    bool any = false;
    for (const auto& a : m_accordions)
        any |= a && !a->isHidden();
    setVisible(any);
}

// ---------------------------------------------------------------- page

BescheidpruefungPruefwidget::BescheidpruefungPruefwidget(int mode, BescheidpruefungWizardData* data, bool withoutAccordions, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_data(data), m_withoutAccordions(withoutAccordions)
{
    // The marks in the rows are images with a "pixmap:" source, so the scheme is registered before
    // createContent() makes the first label.
    Icon::registerPixmapScheme();
    setObjectName(QStringLiteral("BescheidpruefungPruefwidget"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which the tables with width 100% need in
    // order to fill the page.
    m_scroll->setWidgetResizable(true);
    // A bar that came and went as accordions open and close would change the viewport width and
    // shift the columns.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->verticalScrollBar()->setProperty("DRAWHINT_NOPAINT_DISABLED", true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_scroll, 1);
    // Set while the page has no rows yet; a sheet set afterwards would make Qt polish all the
    // finished children again.
    loadStyleSheet();
    createContent();
}

BescheidpruefungPruefwidget::~BescheidpruefungPruefwidget() = default;

void BescheidpruefungPruefwidget::loadStyleSheet()
{
    // The accordions' rule stands here once: a sheet of each accordion's own would give every
    // one of them a style of its own to polish.
    const QString accordions = QStringLiteral("QOR--Accordion[style=\"Normal\"] { border-top:none; }");
    // With flag 0 set the external sheet is left out and only the accordion rule remains.
    setStyleSheet((Css::instance()->flag(0) ? QString() : Css::externalCss(QStringLiteral(":/css/BescheidpruefungPruefwidget.css")))
                  + accordions);
}

bool BescheidpruefungPruefwidget::event(QEvent* e)
{
    // The sheet is chosen anew after a mode change. Returning true ends the handling here, so
    // QWidget does not see this event.
    if (e->type() == CustomEvent::InterfaceModeChange) {
        loadStyleSheet();
        return true;
    }
    return QWidget::event(e);
}

// The multi-argument arg() hands its arguments to the place markers in ascending order of their
// numbers, not by position in the text. Each template must therefore use as many different numbers
// as it gets arguments. Bold and plain rows show this: they have no mark, yet pass an empty string
// for %6, because without that marker and argument pair the spacer width would no longer match %7.
// The mark parameter has an effect in title rows only.
QString BescheidpruefungPruefwidget::rowText(RowTemplate t, const QString& text, const QString& finanzamt, const QString& programm,
                                             const QString& differenz, const QString& mark)
{
    // The widths come from the accordion class so that amounts in plain rows stand under those in
    // the accordion headers. Changing a width in one template alone breaks that alignment.
    const QString value = QString::number(BescheidpruefungPruefAccordion::valueColumnWidth);
    const QString spacer = QString::number(BescheidpruefungPruefAccordion::spacerColumnWidth);
    switch (t) {
    case HeadingRow:
        return QStringLiteral("<table width=\"100%\"><tr><td><b>%1</b></td><td width=\"%6\"></td><td width=\"%5\" align=\"right\"><b>%2</b></td>"
                              "<td width=\"%6\"></td><td width=\"%5\" align=\"right\"><b>%3</b></td><td width=\"%6\"></td><td width=\"%5\" "
                              "align=\"right\"><b>%4</b></td><td width=\"%6\"></td><td width=\"36\"></td></tr></table>")
            .arg(text, finanzamt, programm, differenz, value, spacer);
    case TitleRow:
        return QStringLiteral("<table width=\"100%\"><tr><td><b>%1</b></td><td width=\"%7\"></td><td width=\"%5\" align=\"right\"><b>%2</b></td>"
                              "<td width=\"%7\"></td><td width=\"%5\" align=\"right\"><b>%3</b></td><td width=\"%7\"></td><td width=\"%5\" "
                              "align=\"right\"><b>%4</b></td><td width=\"%7\"></td><td width=\"36\" align=\"center\">%6</td></tr></table>")
            .arg(text, finanzamt, programm, differenz, value, mark, spacer);
    case BoldRow:
        return QStringLiteral("<table width=\"100%\"><tr><td><b>%1</b></td><td width=\"%7\"></td><td width=\"%5\" align=\"right\"><b>%2</b></td>"
                              "<td width=\"%7\"></td><td width=\"%5\" align=\"right\"><b>%3</b></td><td width=\"%7\"></td><td width=\"%5\" "
                              "align=\"right\"><b>%4</b></td><td width=\"%7\"></td><td width=\"36\" align=\"center\"><b>%6</b></td></tr></table>")
            .arg(text, finanzamt, programm, differenz, value, QString(), spacer);
    case PlainRow:
        return QStringLiteral("<table width=\"100%\"><tr><td>%1</td><td width=\"%7\"></td><td width=\"%5\" align=\"right\">%2</td><td "
                              "width=\"%7\"></td><td width=\"%5\" align=\"right\">%3</td><td width=\"%7\"></td><td width=\"%5\" "
                              "align=\"right\">%4</td><td width=\"%7\"></td><td width=\"36\" align=\"center\">%6</td></tr></table>")
            .arg(text, finanzamt, programm, differenz, value, QString(), spacer);
    // Only the text is used; a group's amounts appear in its sum row.
    case GroupTitleRow:
        return QStringLiteral("<table width=\"100%\"><tr><td><b>%1</b></td></tr></table>").arg(text);
    case SumRow:
        return QStringLiteral("<table width=\"100%\"><tr><td><b>%1</b></td><td width=\"%6\"></td><td width=\"%5\" align=\"right\"><b>%2</b></td>"
                              "<td width=\"%6\"></td><td width=\"%5\" align=\"right\"><b>%3</b></td><td width=\"%6\"></td><td width=\"%5\" "
                              "align=\"right\"><b>%4</b></td><td width=\"%6\"></td><td width=\"36\" align=\"center\"></td></tr></table>")
            .arg(text, finanzamt, programm, differenz, value, spacer);
    }
    return QString();
}

// The result goes unescaped into a row or accordion header. "No deviation" gives the OK image for
// a title row and an empty string otherwise, so an accordion passes false and stays unmarked in
// that case. Unknown kinds are unmarked too.
QString BescheidpruefungPruefwidget::markHtml(int differenzTyp, bool titleRow)
{
    switch (differenzTyp) {
    case BescheidpruefungLine::ZuGunsten:
        return QStringLiteral("<img src=\"pixmap:BESCHEIDPRUEFEN_GUT_16\" width=\"16\" height=\"16\"/>");
    case BescheidpruefungLine::ZuUngunsten:
        return QStringLiteral("<img src=\"pixmap:BESCHEIDPRUEFEN_SCHLECHT_16\" width=\"16\" height=\"16\"/>");
    case BescheidpruefungLine::Keine:
        return titleRow ? QStringLiteral("<img src=\"pixmap:OK_16\" width=\"16\" height=\"16\"/>") : QString();
    default:
        return QString();
    }
}

void BescheidpruefungPruefwidget::createContent()
{
    QorServices::WaitCursor wait;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("BescheidpruefungPruefwidgetContent"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    // The reader is a member because the row builders called below share it. It gets the data and
    // the context before the walk starts, as the conditions and values of the elements are worked
    // out through it.
    m_reader.reset(new BescheidpruefungDefinitionReader(BescheidpruefungDefinitionReader::Pruefwidget));
    QDomDocument doc;
    const QDomElement root = m_reader->loadDefinition(doc);
    m_reader->setData(m_data);
    // Without wizard data the context is created with no notice and the taxpayer as owner.
    m_reader->createContext(m_data ? m_data->getBescheidDaten() : nullptr,
                            m_data ? m_data->getBesitzer() : QorServices::BesitzerStpfl);
    m_reader->groups().clear();
    // Document order decides the order of the rows and of m_lines. Elements with an unknown tag
    // are passed over, and an empty root leaves a page without rows.
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("maintitlegroup"))
            createMainTitleGroup(c);
        else if (tag == QLatin1String("titlegroup"))
            createTitleGroup(c);
        else if (tag == kLine)
            createLine(c);
        else if (tag == QLatin1String("conditiongroups"))
            m_reader->readConditionGroups(c);   // defines nothing: groups live in a title group's lines
    }
    // The stretch takes up spare height, so a short page keeps its rows at the top instead of
    // spreading them.
    m_contentLayout->addSpacing(10);
    m_contentLayout->addStretch(1);
    // Handed over last, with the layout already filled, since QScrollArea expects the layout to be
    // in place by then. The scroll area owns the content from here on.
    m_scroll->setWidget(m_content);
}

// Looks at direct child lines only and takes those styled "maintitle" or "title". The page mode is
// not asked, so these headings appear in the view of relevant deviations as well.
void BescheidpruefungPruefwidget::createMainTitleGroup(const QDomElement& e)
{
    auto* sub = new QVBoxLayout;
    sub->setContentsMargins(0, 0, 0, 0);
    sub->setSpacing(0);
    for (QDomElement c = e.firstChildElement(kLine); !c.isNull(); c = c.nextSiblingElement(kLine)) {
        const QString style = c.attribute(QStringLiteral("style"));
        if (style == QLatin1String("maintitle"))
            createMainTitle(c, sub);
        else if (style == QLatin1String("title"))
            createTitle(c, sub);
    }
    m_contentLayout->addLayout(sub, 0);
}

void BescheidpruefungPruefwidget::createMainTitle(const QDomElement& e, QVBoxLayout* layout)
{
    // Starts as true, so the heading is left out only if the reader sets it to false.
    bool cond = true;
    m_reader->readAndCheckCondition(e, cond);
    if (!cond)
        return;
    QString text, finanzamt, programm, differenz;
    m_reader->readTextElem(e, QStringLiteral("text"), text, true);
    m_reader->readTextElem(e, QStringLiteral("finanzamt"), finanzamt, true);
    m_reader->readTextElem(e, QStringLiteral("programm"), programm, true);
    m_reader->readTextElem(e, QStringLiteral("differenz"), differenz, true);
    auto* label = new Label(rowText(HeadingRow, text, finanzamt, programm, differenz), m_content);
    label->setObjectName(QStringLiteral("bescheidpruefwidgetMaintitle"));
    label->setWordWrap(true);
    layout->addWidget(label, 0);
    // A main title record opens a table in the print, and the title records that directly follow
    // become its rows.
    BescheidpruefungLine line;
    line.setMainTitle(text, finanzamt, programm, differenz);
    m_lines << line;
}

// If the reader turns the element down, neither a label nor a record is made. The mark is
// requested for a title row, so a title without a deviation still shows the OK image.
void BescheidpruefungPruefwidget::createTitle(const QDomElement& e, QVBoxLayout* layout)
{
    BescheidpruefungLine line;
    if (!m_reader->createTitle(e, line))
        return;
    QString text;
    m_reader->readTextElem(e, QStringLiteral("text"), text, true);
    const QString mark = markHtml(line.getDifferenzTyp(), true);
    auto* label = new Label(rowText(TitleRow, text, escaped(line.getFinanzamt()), escaped(line.getProgramm()),
                                    escaped(line.getDifferenz()), mark),
                            m_content);
    label->setObjectName(QStringLiteral("bescheidpruefwidgetTitle"));
    label->setWordWrap(true);
    // Bit 0x4 of the test flags adds the variable name as a tooltip: flags of 6 (4 + 2) show it,
    // flags of 3 (2 + 1) do not.
    if (global::rs_getTestFlags() & 0x4)
        label->setToolTip(QStringLiteral("TF4: ") + line.getVarname());
    layout->addWidget(label, 0);
    m_lines << line;
}

BescheidpruefungPruefAccordion* BescheidpruefungPruefwidget::createAccordion(const BescheidpruefungDefinitionReader::LineValues& v)
{
    auto* a = new BescheidpruefungPruefAccordion(v.varname, m_data, v.label, escaped(v.finanzamt), escaped(v.programm),
                                                 escaped(v.differenz), markHtml(v.differenzTyp, false), v.gelesen, m_content);
    if (global::rs_getTestFlags() & 0x4)
        a->setToolTip(QStringLiteral("TF4: ") + v.varname);
    // Connected ahead of the forwarding below. Qt calls receivers in the order of connection, so
    // the other accordions have been told to close before listeners outside the page hear of the
    // change.
    connect(a, &BescheidpruefungPruefAccordion::stateChanged, this, &BescheidpruefungPruefwidget::closeOtherAccordions);
    connect(a, &BescheidpruefungPruefAccordion::einspruchChanged, this, &BescheidpruefungPruefwidget::einspruchChanged);
    connect(a, &BescheidpruefungPruefAccordion::stateChanged, this, &BescheidpruefungPruefwidget::stateChanged);
    return a;
}

QLabel* BescheidpruefungPruefwidget::createRow(const BescheidpruefungDefinitionReader::LineValues& v, bool bold)
{
    auto* label = new Label(rowText(bold ? BoldRow : PlainRow, v.label, escaped(v.finanzamt), escaped(v.programm), escaped(v.differenz)),
                            m_content);
    label->setObjectName(QStringLiteral("bescheidpruefwidgetTitlegroupLabel"));
    label->setWordWrap(true);
    if (global::rs_getTestFlags() & 0x4)
        label->setToolTip(QStringLiteral("TF4: ") + v.varname);
    bool read = false;
    // Through the reader's index of the notice's items, not a search of them per row.
    if (m_reader->isGeaendert(m_reader->posten(v.varname), &read) && read) {
        // These properties are how getKorrekturen() finds corrected rows later, since a plain
        // label has no other link to its variable. Rows that are not both changed and read stay
        // without them and are not listed.
        label->setProperty("bescheidvar", v.varname);
        label->setProperty("bescheidvartext", v.label);
    }
    return label;
}

// Chooses between three outcomes. A relevant deviation becomes an accordion in either mode, unless
// accordions are switched off; everything else becomes a plain or bold row in mode 0 and nothing
// in mode 1. A value with relevant and keineAuswirkung both true does not count as relevant, so it
// is a plain row in mode 0 and is missing in mode 1.
void BescheidpruefungPruefwidget::createLine(const QDomElement& e)
{
    BescheidpruefungDefinitionReader::LineValues v;
    if (!m_reader->getLineValues(e, v))
        return;
    BescheidpruefungLine line;
    if (isRelevant(v) && !m_withoutAccordions) {
        m_contentLayout->addWidget(createAccordion(v), 0);
        line.setCheckLine(v.varname, v.label, v.finanzamt, v.programm, v.differenz, v.differenzTyp,
                          BescheidpruefungDefinitionReader::pruefErgebnis(v.status), v.gelesen);
    } else if (m_mode == 0) {
        const bool bold = e.attribute(QStringLiteral("style")) == QLatin1String("title");
        m_contentLayout->addWidget(createRow(v, bold), 0);
        if (bold)
            line.setTitle(v.varname, v.label, v.finanzamt, v.programm, v.differenz, v.differenzTyp);
        else
            line.setLine(v.label, v.finanzamt, v.programm, v.differenz);
    } else {
        // Leaves before the record is appended, so m_lines holds no entry for a row that was not
        // built.
        return;
    }
    m_lines << line;
}

// The group's own values are read first; if the reader rejects them, the whole group is dropped
// along with its members. The same happens when the element has no "lines" child.
void BescheidpruefungPruefwidget::createTitleGroup(const QDomElement& e)
{
    BescheidpruefungDefinitionReader::LineValues group;
    if (!m_reader->getLineValues(e, group))
        return;
    QString sumtext;
    m_reader->readTextElem(e, QStringLiteral("sumtext"), sumtext, true);
    const QDomElement lines = e.firstChildElement(QStringLiteral("lines"));
    if (lines.isNull())
        return;
    // Condition groups are read in a pass of their own before the first member is evaluated, so it
    // does not matter where among the lines they are defined.
    const QDomNodeList defs = lines.elementsByTagName(QStringLiteral("conditiongroup"));
    for (int i = 0; i < defs.size(); ++i)
        m_reader->readConditionGroups(defs.at(i).toElement());
    QVBoxLayout* sub = nullptr;
    BescheidpruefungPruefwidgetTitlegroupTitle* title = nullptr;
    // Creates the group's layout and title when the first member turns out to be shown, so a group
    // without shown members leaves no empty title. It must run before the member's widget and
    // record are added: sub and title are null until then, and the title record has to precede the
    // member records. Later calls do nothing, so the first member decides the wrapping; an
    // accordion first means a title without word wrap, even if plain rows follow.
    auto block = [&](bool wrap) {
        if (sub)
            return;
        sub = new QVBoxLayout;
        sub->setContentsMargins(0, 0, 0, 0);
        sub->setSpacing(0);
        title = new BescheidpruefungPruefwidgetTitlegroupTitle(rowText(GroupTitleRow, group.label), m_content);
        title->setWordWrap(wrap);
        sub->addWidget(title, 0);
        BescheidpruefungLine t;
        t.setGroupTitle(group.label);
        m_lines << t;
    };
    // Finds lines at any depth below "lines", in document order, unlike the main title group with
    // its direct children.
    const QDomNodeList members = lines.elementsByTagName(kLine);
    for (int i = 0; i < members.size(); ++i) {
        BescheidpruefungDefinitionReader::LineValues v;
        if (!m_reader->getLineValues(members.at(i).toElement(), v))
            continue;
        BescheidpruefungLine line;
        if (isRelevant(v) && !m_withoutAccordions) {
            block(false);
            BescheidpruefungPruefAccordion* a = createAccordion(v);
            sub->addWidget(a, 0);
            // Only accordions are registered with the title; plain rows have no influence on
            // updateVisibility().
            title->addAccordion(a);
            line.setGroupCheckLine(v.varname, v.label, v.finanzamt, v.programm, v.differenz, v.differenzTyp,
                                   BescheidpruefungDefinitionReader::pruefErgebnis(v.status), v.gelesen);
        } else if (m_mode == 0) {
            block(true);
            sub->addWidget(createRow(v, false), 0);
            line.setGroupLine(v.label, v.finanzamt, v.programm, v.differenz);
        } else {
            continue;
        }
        m_lines << line;
    }
    // No member was shown, so there is neither a title nor a sum.
    if (!sub)
        return;
    // The amounts are those the reader delivered for the group element; nothing is added up from
    // the members. In mode 1 some members may be missing, and no sum is shown.
    if (m_mode == 0) {
        auto* sum = new Label(rowText(SumRow, sumtext, escaped(group.finanzamt), escaped(group.programm), escaped(group.differenz)), m_content);
        sum->setObjectName(QStringLiteral("bescheidpruefwidgetTitlegroupTitle"));
        sum->setWordWrap(true);
        sub->addWidget(sum, 0);
        BescheidpruefungLine line;
        line.setGroupSum(sumtext, group.finanzamt, group.programm, group.differenz);
        m_lines << line;
    }
    m_contentLayout->addLayout(sub, 0);
}

// Searched anew on each call, so there is no second list to maintain. The order is that of the
// content's child list, which raising or reparenting an accordion would change. Callers that
// report points in page order depend on it.
QList<BescheidpruefungPruefAccordion*> BescheidpruefungPruefwidget::accordions() const
{
    return m_content ? m_content->findChildren<BescheidpruefungPruefAccordion*>() : QList<BescheidpruefungPruefAccordion*>();
}

// Returns the first match, or null if the variable has no accordion, for example because it is
// shown as a plain row.
BescheidpruefungPruefAccordion* BescheidpruefungPruefwidget::accordion(const QString& var) const
{
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (a->getBescheidVar() == var)
            return a;
    return nullptr;
}

// isHidden() keeps the answer right before the page has been shown, when isVisible() would be
// false throughout.
bool BescheidpruefungPruefwidget::hasVisibleAccordion() const
{
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (!a->isHidden())
            return true;
    return false;
}

// The first half of each pair is the variable that showAccordion() and updateAccordion() take as
// their key. Hidden accordions are included if they are marked.
BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getEinspruchPunkte() const
{
    Variablen out;
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (a->isEinspruch())
            out << qMakePair(a->getBescheidVar(), a->getTitle());
    return out;
}

BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getEinspruchHeaderTexts() const
{
    Variablen out;
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (a->isEinspruch())
            out << qMakePair(a->getBescheidVar(), a->getHeaderText());
    return out;
}

BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getUngelesene() const
{
    Variablen out;
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (a->isUnread())
            out << qMakePair(a->getBescheidVar(), a->getTitle());
    return out;
}

BescheidpruefungPruefwidget::Variablen BescheidpruefungPruefwidget::getKorrekturen() const
{
    Variablen out;
    if (!m_content)
        return out;
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (a->hasAbweichung())
            out << qMakePair(a->getBescheidVar(), a->getTitle());
    // Goes through all labels below the content and keeps those with the property set by
    // createRow(). A label without it returns an invalid QVariant and is skipped.
    for (Label* l : m_content->findChildren<Label*>()) {
        const QVariant var = l->property("bescheidvar");
        if (var.isValid() && !var.toString().isEmpty())
            out << qMakePair(var.toString(), l->property("bescheidvartext").toString());
    }
    return out;
}

// Keeps at most one accordion open at a time. An accordion closed by this loop can report its own
// change back to this slot; that call returns at once because its state is not AccordionOpen.
void BescheidpruefungPruefwidget::closeOtherAccordions(const QString& p_bescheidvar, AccordionState p_state)
{
    if (!m_content || p_state != AccordionOpen)
        return;
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (a->getBescheidVar() != p_bescheidvar && a->state() == AccordionOpen)
            a->setStateAnimated(AccordionClosed);
}

void BescheidpruefungPruefwidget::showAccordion(const QString& p_bescheidvar)
{
    for (BescheidpruefungPruefAccordion* a : accordions())
        if (!a->isHidden() && a->getBescheidVar() == p_bescheidvar) {
            // Must be read before the state is set. An accordion that was open already shows no
            // movement, so the frame animation points it out instead.
            const bool wasOpen = a->state() == AccordionOpen;
            a->setStateAnimated(AccordionOpen);
            m_scroll->ensureWidgetVisible(a, 50, 50);
            if (wasOpen)
                a->showFrameAnimation();
            return;
        }
}

void BescheidpruefungPruefwidget::updateAccordion(const QString& p_bescheidvar)
{
    // A variable without an accordion is ignored, so callers need not check first.
    if (BescheidpruefungPruefAccordion* a = accordion(p_bescheidvar)) {
        a->updateEinspruchButtonText();
        a->updateMarkAsRead();
    }
}

void BescheidpruefungPruefwidget::updateAccordions()
{
    for (BescheidpruefungPruefAccordion* a : accordions()) {
        a->updateEinspruchButtonText();
        a->updateMarkAsRead();
    }
}

void BescheidpruefungPruefwidget::updateState(const QString& p_bescheidvar, AccordionState p_state)
{
    if (BescheidpruefungPruefAccordion* a = accordion(p_bescheidvar))
        a->setState(p_state);
}

// The printed comparison is not built yet.
namespace {
// Six columns: an empty lead cell, the label, the three amounts and the mark. valueCells()
// supplies the first five, and printRow() adds the sixth.
const QString kSixColumns = QStringLiteral("L1,L81,R27,R27,R27,L8");

// A mark contains print codes and is therefore added with addCode() instead of as an ordinary
// cell. Without a mark, a row of five cells gets an empty sixth to fit the column definition,
// while the two cells of a group heading stay two.
psRow printRow(const QColor& background, int a, int b, const QStringList& cells, const QString& mark = QString())
{
    psRow row(QString(), background, a, b, QColor(), 0);
    for (const QString& c : cells)
        row << c;
    if (!mark.isEmpty())
        row.addCode(mark);
    else if (cells.size() == 5)
        row << QString();
    return row;
}

QStringList valueCells(const BescheidpruefungLine& l)
{
    return {QString(), l.getLabel(), l.getFinanzamt(), l.getProgramm(), l.getDifferenz()};
}
} // namespace

// Writes the page header first and then turns m_lines into tables. Pieces holding print codes are
// added with +=, names and titles with append().
QString BescheidpruefungPruefwidget::printText() const
{
    zPrintString out;
    out.doctitle(QStringLiteral("Bescheidprüfung"), 1);
    // Opens the header block that the closing brace further down ends; what is written in between
    // belongs to the header.
    out += QStringLiteral("\\header {");
    out.resetPar();
    out.setTab(2, 0);
    out.setTab(40, 0);
    out.setTab(170, 1);
    out.setFont(16, 0);
    out.bold(true);
    QString first, second;
    if (m_data)
        m_data->getNamenszeilen(first, second);
    out.append(first);
    out.tab(3);
    out += QStringLiteral("Seite %pgn");
    out.lf();
    if (!second.isEmpty())
        out.append(second);
    out.tab(3);
    out.bold(false);
    out.append(m_mode == 0 ? QStringLiteral("Vergleich des heruntergeladenen Bescheides (Gesamter Steuerbescheid)")
                           : QStringLiteral("Vergleich des heruntergeladenen Bescheides (Nur relevante Abweichungen)"));
    out.lf();
    out.append(QorServices::Parser::replaceMacro(QStringLiteral("$MODITITLE(0)")));
    out.lf();
    out.lf();
    out.setFont(16, 0);
    out.starthline(1);
    out.tab(3);
    out.endline(1, QPoint(-1, -1));
    out.lf();
    out += QStringLiteral("}");
    out.setFont(16, 0);

    Bds003_* element = m_data ? m_data->getBescheidDaten() : nullptr;
    // The mark is read again from the notice data, so the print follows the current state.
    auto mark = [element](const BescheidpruefungLine& l) {
        if (!element)
            return QString();
        const BescheidPosten p = element->getPosten(l.getVarname());
        if (p.isNull())
            return QString();
        // Classes 1 and 2 have a mark. For any other class the empty string leads printRow() to an
        // empty last cell.
        switch (p.klasse()) {
        case 1:
            return QStringLiteral("\\f4 J \\f0");
        case 2:
            return QStringLiteral("\\f4 L \\f0");
        default:
            return QString();
        }
    };
    const QColor heading(180, 180, 180, 255), shaded(230, 230, 230, 255);
    const int n = m_lines.size();
    // The inner loops look ahead with i + 1 and move i only past records they have printed. With a
    // main title at 0, titles at 1 and 2 and a group title at 3, the first case leaves i at 2, and
    // the loop's own step then lands on 3.
    for (int i = 0; i < n; ++i) {
        const BescheidpruefungLine& l = m_lines.at(i);
        switch (l.getTyp()) {
        case BescheidpruefungLine::MainTitle: {
            psTable t(kSixColumns, 15, 0, 1, 3);
            t.appendHeader(printRow(heading, 2, 1, valueCells(l)));
            while (i + 1 < n && m_lines.at(i + 1).getTyp() == BescheidpruefungLine::Title)
                t.append(printRow(shaded, 0, 1, valueCells(m_lines.at(++i))));
            t.toPrintString(out);
            out.lf();
            break;
        }
        case BescheidpruefungLine::GroupTitle: {
            // The heading has two columns and the rows have six, so they need separate tables.
            // Both are filled first and written only once it is known that the group has members.
            psTable head(QStringLiteral("L1,L169"), 15, 0, 1, 3);
            head.appendHeader(printRow(shaded, 2, 1, {QString(), l.getLabel()}));
            psTable rows(kSixColumns, 15, 0, 1, 3);
            int lines = 0;
            while (i + 1 < n) {
                const BescheidpruefungLine& g = m_lines.at(i + 1);
                if (g.getTyp() == BescheidpruefungLine::GroupLine || g.getTyp() == BescheidpruefungLine::GroupCheckLine) {
                    // Only check lines ask for a mark, because plain group lines are recorded
                    // without a variable name and could not be looked up in the notice.
                    rows.append(printRow(QColor(), 0, 0, valueCells(g), g.getTyp() == BescheidpruefungLine::GroupCheckLine ? mark(g) : QString()));
                    ++lines;
                } else if (g.getTyp() == BescheidpruefungLine::GroupSum) {
                    rows.append(printRow(shaded, 1, 1, valueCells(g)));
                } else {
                    // Ends the while loop. The record at i + 1 belongs to the next block and is
                    // left for the outer loop.
                    break;
                }
                ++i;
            }
            // A group with nothing but its sum is not printed.
            if (lines > 0) {
                head.toPrintString(out);
                rows.toPrintString(out);
                out.lf();
            }
            break;
        }
        case BescheidpruefungLine::CheckLine:
        case BescheidpruefungLine::Line: {
            psTable t(kSixColumns, 15, 0, 1, 3);
            t.append(printRow(QColor(), 0, 0, valueCells(l), l.getTyp() == BescheidpruefungLine::CheckLine ? mark(l) : QString()));
            t.toPrintString(out);
            out.lf();
            break;
        }
        default:
            break;
        }
    }
    return out.toString();
}

void BescheidpruefungPruefwidget::print()
{
    Anlage page(nullptr, 0, nullptr, 0);
    page.setFuer(3);
    page.setTitel(1, QStringLiteral("Bescheidprüfung"));
    page.setTitel(0, QStringLiteral("Bescheidprüfung"));
    // The job name is set before either preview opens, and only for the running program, not in
    // the stored options.
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("GlobalPrintJobName"), QStringLiteral("Printer"),
                                                                  QStringLiteral("Bescheidprüfung"));
    // The page keeps the finished print text as it stands.
    class Text : public zPrintStringBase
    {
    public:
        explicit Text(const QString& t) : m_t(t) {}
        QString toString() const override { return m_t; }

    private:
        QString m_t;
    };
    page.setString(Text(printText()));
    const QList<Anlage> pages{page};
    // The option selects the generic viewer; otherwise the form preview below shows the same
    // single page.
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("UseNewPrintViewer"), QString())) {
        FormViewer::showGenericPreview(QApplication::activeModalWidget(), QStringLiteral("Bescheidprüfung"), pages, 2, true, true, nullptr, 0);
        return;
    }
    auto* preview = new rsFormularPreview(this, nullptr, nullptr, 18, false);
    preview->setWindowTitle(QStringLiteral("Bescheidprüfung"));
    if (QWidget* app = preview->getFormularApp())
        app->setProperty("isPrintPreview", false);
    preview->setPages(pages);
    QorServices::DarkenWidgetRAII darken(rs_getCommonMainWindow());
    // show() would leave a minimized window minimized, so that case needs showNormal().
    if (preview->isMinimized())
        preview->showNormal();
    else
        preview->show();
}

} // namespace QOR

// The flyout points at the middle of the parent's lower edge: for a parent 200 wide and 30 high
// that is (100, 30), converted to screen coordinates. Without a parent the position is (0, 0).
qorMeinEinspruchLinkflyout::qorMeinEinspruchLinkflyout(const QVector<QPair<QString, QString>>& points, QWidget* parent,
                                                       Qt::WindowFlags flags, const QString& key, const QString& text)
    : QOR::Flyout(parent, parent ? parent->mapToGlobal(QPoint(parent->width() / 2, parent->height())) : QPoint(), flags | Qt::Popup),
      m_points(points)
{
    Q_UNUSED(text)
    setObjectName(QStringLiteral("qorMeinEinspruchLinkflyout"));
    // getData() reads m_points, so the points have to be set before this call, as the initializer
    // list does.
    m_entries = getData(key, false);
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    for (const Entry& e : m_entries) {
        if (e.separator) {
            auto* line = new QOR::HairLine(Qt::Horizontal, content);
            line->setWeight(1);
            // For a separator the text field holds a colour name, not a caption.
            line->setColor(e.text);
            v->addWidget(line);
            continue;
        }
        auto* b = new QPushButton(e.text, content);
        b->setFlat(true);
        b->setIcon(QOR::Icon::pixmap(e.iconName, QSize(16, 16)));
        b->setIconSize(QSize(16, 16));
        b->setProperty("action", e.action);
        // A copy for the lambda, which runs long after the loop reference has gone.
        const QString action = e.action;
        connect(b, &QPushButton::clicked, this, [this, action] { trigger(action); });
        v->addWidget(b);
    }
    setContent(content);
    setPointerPosition(20);
}

// The list has a fixed frame around the points: with two points it holds six entries, namely the
// edit entry, a separator, the two points, a separator and the next step. Without points the two
// separators stand next to each other.
QVector<qorMeinEinspruchLinkflyout::Entry> qorMeinEinspruchLinkflyout::getData(const QString& key, bool flag) const
{
    Q_UNUSED(key)
    Q_UNUSED(flag)
    const QString separatorColour = QStringLiteral("COLOR_CONTROL_BORDER");
    QVector<Entry> out;
    out.append({QStringLiteral("Einspruch ansehen und bearbeiten"), QStringLiteral("EDIT"), QStringLiteral("showEinspruch"), false});
    out.append({separatorColour, QString(), QString(), true});
    for (const auto& p : m_points)
        out.append({QStringLiteral("Zum Punkt \"%1\"").arg(p.second), QStringLiteral("EINSPRUCH"), p.first, false});
    out.append({separatorColour, QString(), QString(), true});
    out.append({QStringLiteral("Weiter zu \"Einspruch einlegen\""), QStringLiteral("PFEIL_RECHTS"), QStringLiteral("showNextStep"), false});
    return out;
}

// The signal goes out before the flyout closes, so directly connected receivers run while it is
// still open. They must not delete it on the spot, since close() is called on it afterwards. The
// action is passed on without being compared with the entries.
void qorMeinEinspruchLinkflyout::trigger(const QString& action)
{
    emit clicked(action);
    close();
}
