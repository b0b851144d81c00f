/*
 * Shows one deviating line of a tax notice as a foldable entry, with its values in the header and,
 * in the body, possible reasons, the tax office's comments, a jump to the input mask and an
 * objection button. The header is built at once, the body through a factory handed to the
 * accordion part, so m_content may still be null and is tested before use. Both halves keep the
 * line's key and fetch its record from the wizard data when needed. A new read mark or changed
 * objection goes out as einspruchChanged, which the accordion relays from its body.
 */
#include "bescheidpruefungpruefaccordion.h"
#include "QorSdkCore/customevent.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/overviewbutton.h"
#include "QorSdkGui/palette.h"
#include "bescheidpruefungsteps.h"
#include "kbae20/bds003_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/documents/documentcreationdialog.h"
#include "kgui20/dataview/identifikator.h"
#include "kgui20/widgets/menu.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/appcontext.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/navipath.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace QOR {

namespace {
const char* const kSource = "services\\bescheidpruefung\\steps\\bescheidpruefungpruefaccordion";

// Turns the klasse of a record into the key of a general reason text. Any other value, including
// the 0 the constructor starts with when there is no record, gives an empty string, and the
// constructor then loads no general text.
QString defaultKey(int direction)
{
    switch (direction) {
    case 1: return QStringLiteral("Default_ZuGunsten");
    case 2: return QStringLiteral("Default_ZuUnGunsten");
    case 3: return QStringLiteral("Default_ZuGunstenGering");
    case 4: return QStringLiteral("Default_ZuUnGunstenGering");
    default: return QString();
    }
}

// The last step names a variable, not an element: elements end in "_", maybe with an index.
bool endsInVariable(const QorServices::NaviPath& path)
{
    // A path of one part is never reported as ending in a variable, so this test cannot make
    // openPath strip a path down to nothing.
    if (path.count() < 2)
        return false;
    // Matches a part ending in "_", optionally followed by a bracketed index and then a number in
    // parentheses: "Abc_", "Abc_[2]" and "Abc_[2](1)" are elements, "Betrag" is not. The order of
    // the two suffixes matters. Being static, the expression is compiled once.
    static const QRegularExpression element(QStringLiteral("_(\\[[^\\]]*\\])?(\\(\\d+\\))?$"));
    return !element.match(path.part(path.count() - 1)).hasMatch();
}
} // namespace

// ---------------------------------------------------------------- content

BescheidpruefungPruefAccordionContent::BescheidpruefungPruefAccordionContent(const QString& bescheidvar, BescheidpruefungWizardData* data,
                                                                             const QString& title, QWidget* parent)
    : QFrame(parent), m_bescheidvar(bescheidvar), m_title(title), m_data(data)
{
    // The rest of the constructor copes with missing data: the reason text stays empty, the title
    // becomes the keyword and no input mask button is made.
    if (!data)
        qor_logAssert(kSource, __LINE__, QStringLiteral("m_data"));
    setObjectName(QStringLiteral("bescheidpruefwidgetAccordionContent"));
    setContentsMargins(0, 0, 0, 0);
    // A plain box is drawn in the palette's WindowText colour. That is why updateStyle and
    // doAnimation change this colour to hide the border or make it flash.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);

    int direction = 0;
    const BescheidPosten p = record(true);
    if (!p.isNull()) {
        direction = p.klasse();
        const QString key = p.eingabemaskeKey();
        // The record may name several masks separated by "|", and the first one counts: "A|B"
        // gives "A", while "A" stays as it is. The result is the key for getDialogEinsprung, here
        // and later on each click.
        const QStringList keys = key.split(QLatin1Char('|'));
        m_dialogKey = keys.size() > 1 ? keys.first() : key;
    }
    QString defaultText;
    QStringList mbids;
    if (m_data) {
        // The general text is loaded before the line's own. Both calls are handed the same
        // m_keyword, so the line's own entry has the last word on it; swapping the calls would let
        // the general keyword win.
        const QString key = defaultKey(direction);
        if (!key.isEmpty())
            defaultText = m_data->loadBescheidpruefungstexte(key, &m_keyword, &mbids, true);
        m_reasonText = m_data->loadBescheidpruefungstexte(bescheidvar, &m_keyword, &mbids, true);
    }
    // The general text only steps in when the line has no text of its own; the two are never
    // joined.
    if (m_reasonText.isEmpty())
        m_reasonText = defaultText;
    // The keyword heads the objection dialog and goes into buildEinspruchText, so the title stands
    // in rather than leaving it empty.
    if (m_keyword.isEmpty())
        m_keyword = title;

    auto* v = new QVBoxLayout(this);
    v->setSpacing(10);
    v->setContentsMargins(20, 20, 20, 20);
    v->addWidget(new Label(QStringLiteral("<b>Mögliche Gründe für die Abweichung</b>"), this));
    auto* reasons = new Label(QStringLiteral("<table><tr><td>&bull;</td><td>") + m_reasonText + QStringLiteral("</td></tr></table>"), this);
    reasons->setObjectName(QStringLiteral("bescheidpruefwidgetAccordionReasons"));
    reasons->setWordWrap(true);
    // The reason text is rich text and may contain links; the label reports a click on one instead
    // of opening it itself.
    connect(reasons, &QLabel::linkActivated, this, &BescheidpruefungPruefAccordionContent::linkActivated);
    v->addWidget(reasons);
    auto* row = new QHBoxLayout;
    auto* hint = new Label(QStringLiteral("<table><tr><td>&bull;</td><td>Schauen Sie in die Kommentare des Finanzamts. Vielleicht wurde zu "
                                          "diesem Punkt eine Anmerkung verfasst.</td></tr></table>"),
                           this);
    hint->setWordWrap(true);
    row->addWidget(hint, 1);
    auto* comments = new Button(QStringLiteral("Erläuterungen anzeigen"), this);
    comments->setObjectName(QStringLiteral("bescheidpruefwidgetAccordionKommentare"));
    connect(comments, &QPushButton::clicked, this, &BescheidpruefungPruefAccordionContent::showFinanzamtKommentare);
    row->addWidget(comments, 0);
    v->addLayout(row);
    v->addWidget(new Label(QStringLiteral("<b>Das können Sie tun</b>"), this));
    const bool velmo = QorServices::AppContext::isVelmoVersion();
    const QVector<DocumentCreationDialogEinsprung> targets = m_data ? m_data->getDialogEinsprung(m_dialogKey)
                                                                     : QVector<DocumentCreationDialogEinsprung>();
    // Without a target there is no button and m_dialogButton stays null, so callers of
    // dialogButton() must expect null.
    if (!targets.isEmpty()) {
        m_dialogButton = new OverviewButton(this, 0);
        m_dialogButton->setObjectName(QStringLiteral("bescheidpruefwidgetAccordionEingabemaske"));
        m_dialogButton->setIcon(QStringLiteral("ICON_EINGABEMASKE"), QSize(24, 24));
        m_dialogButton->setDescription(QStringLiteral("Sehen Sie sich Ihre Eingaben an, um die Abweichung genau zu analysieren. Wenn "
                                                      "nötig korrigieren Sie Ihre Werte für die Übernahme der Steuererklärung ins nächste "
                                                      "Jahr."));
        if (!velmo)
            m_dialogButton->setAccessory(QStringLiteral("ICON_BIGBUTTONARROW_RIGHT"), QSize(12, 24));
        // With several targets the button cannot name one mask, because openDialog then offers a
        // menu. With exactly one, its title is shown after macro replacement.
        m_dialogButton->setTitle(targets.size() > 1
                                     ? QStringLiteral("Zur Eingabemaske")
                                     : QStringLiteral("Zur Eingabemaske \"%1\"").arg(rs_replaceMacroText(targets.first().getTitle())));
        connect(m_dialogButton, &QPushButton::clicked, this, &BescheidpruefungPruefAccordionContent::openDialog);
        v->addWidget(m_dialogButton);
    }
    m_einspruchButton = new OverviewButton(this, 0);
    m_einspruchButton->setObjectName(QStringLiteral("bescheidpruefwidgetAccordionEinspruch"));
    m_einspruchButton->setIcon(QStringLiteral("ICON_EINSPRUCH"), QSize(24, 24));
    if (!velmo)
        m_einspruchButton->setAccessory(QStringLiteral("ICON_BIGBUTTONARROW_RIGHT"), QSize(12, 24));
    connect(m_einspruchButton, &QPushButton::clicked, this, &BescheidpruefungPruefAccordionContent::doEinspruch);
    v->addWidget(m_einspruchButton);
    // The button was created without title and description; this call fills them in from the
    // record's status.
    updateEinspruchButtonText();
    updateStyle();
}

// Fetches the line's record anew on each call. The result is a null record when there is no wizard
// data, no notice data or no such line; only the last case is logged, and only if log is set.
// Callers have to test isNull() before they use it.
BescheidPosten BescheidpruefungPruefAccordionContent::record(bool log) const
{
    Bds003_* e = m_data ? m_data->getBescheidDaten() : nullptr;
    if (!e)
        return BescheidPosten();
    const BescheidPosten p = e->getPosten(m_bescheidvar);
    if (p.isNull() && log)
        qor_logAssert(kSource, __LINE__, QStringLiteral("Variable nicht gefunden: %1").arg(m_bescheidvar));
    return p;
}

void BescheidpruefungPruefAccordionContent::updateEinspruchButtonText()
{
    if (!m_einspruchButton)
        return;
    const BescheidPosten p = record(true);
    // Status 3 is the value isEinspruch() also tests for. A missing record falls into the other
    // branch and offers a new objection.
    if (!p.isNull() && p.status() == 3) {
        m_einspruchButton->setTitle(QStringLiteral("Einspruch bearbeiten"));
        m_einspruchButton->setDescription(QString());
    } else {
        m_einspruchButton->setTitle(QStringLiteral("Für Einspruch vormerken"));
        m_einspruchButton->setDescription(QStringLiteral("Ihre Eingaben sind korrekt? Dann teilen Sie es dem Finanzamt mit. Stellen Sie "
                                                         "Ihren Einspruch einfach aus passenden Vorlagen zusammen."));
    }
}

// Lets the user put together the objection in a modal dialog. Something is stored only if the
// dialog was accepted and its items differ from those it started with, so confirming without a
// change neither emits the signal nor marks the case as needing to be saved.
void BescheidpruefungPruefAccordionContent::doEinspruch()
{
    if (!m_data)
        return;
    BescheidPosten p;
    // Besides the items, the call takes p as an output; p's status decides below whether the
    // dialog is told that an objection exists.
    const QVector<DocumentCreationItem> items = m_data->buildEinspruchText(m_bescheidvar, m_keyword, &p);
    {
        // The inner block limits the darkening to the dialog's lifetime. Locals are destroyed in
        // reverse order, so the dialog goes first and the darkening after it.
        QorServices::DarkenWidgetRAII darken;
        DocumentCreationDialog dialog(this, QStringLiteral("Einspruch"), 1);
        dialog.setTitle(QStringLiteral("Einspruch"));
        dialog.setMode(1);
        dialog.setDescription(m_keyword, m_reasonText);
        dialog.setItems(items, false);
        if (!p.isNull() && p.status() == 3)
            dialog.setEinspruch(true);
        if (dialog.exec() == QDialog::Accepted && dialog.items() != items) {
            // Storing comes before the signal, so that receivers reading the data see the new
            // items.
            m_data->storeEinspruchItems(dialog.items());
            emit einspruchChanged(m_bescheidvar);
            if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
                v->SetSichernNoetig();
        }
    }
    // Runs after every outcome of the dialog and reads the record again, so the title follows the
    // stored status and not the dialog's result.
    updateEinspruchButtonText();
}

// Asks for the targets again instead of relying on those found at construction. One target is
// opened directly, several lead to the menu, and without targets or navigation tree nothing
// happens.
void BescheidpruefungPruefAccordionContent::openDialog()
{
    if (!m_data)
        return;
    const QVector<DocumentCreationDialogEinsprung> targets = m_data->getDialogEinsprung(m_dialogKey);
    if (targets.isEmpty() || !rs_getNaviTree())
        return;
    if (targets.size() == 1) {
        openPath(targets.first().getPath());
        return;
    }
    // The clicked button sits directly in this frame, so its pos() is already in the frame's
    // coordinates, which showContextMenu later maps to the screen.
    if (auto* w = qobject_cast<QWidget*>(sender()))
        showContextMenu(w->pos());
}

void BescheidpruefungPruefAccordionContent::showContextMenu(const QPoint& p_pos)
{
    const QVector<DocumentCreationDialogEinsprung> targets = m_data ? m_data->getDialogEinsprung(m_dialogKey)
                                                                     : QVector<DocumentCreationDialogEinsprung>();
    if (targets.isEmpty())
        return;
    // The menu lives on the stack and owns its actions, so the chosen action must be used before
    // this method returns; openActionPath reads the path from it in time.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("bescheidpruefwidgetAccordionMenu"));
    for (const DocumentCreationDialogEinsprung& t : targets) {
        QAction* a = menu.addAction(QIcon(QOR::Icon::pixmap(KnownIconNames::EINGABEMASKE(), QSize(16, 16))),
                                    QStringLiteral("Zur Eingabemaske \"%1\"").arg(rs_replaceMacroText(t.getTitle())));
        a->setData(t.getPath());
    }
    // Called from openDialog, sender() is still the button, and the menu moves to its upper right
    // corner: a button at (20, 300) that is 400 wide puts it at (420, 300) in the frame. Without a
    // sending widget the given point is used unchanged.
    QPoint pos = p_pos;
    if (auto* w = qobject_cast<QWidget*>(sender()))
        pos = QPoint(p_pos.x() + w->width(), p_pos.y());
    // The chosen entry comes back from the menu (also when a test answers it).
    openActionPath(Menu::exec(menu, mapToGlobal(pos)));
}

// Needs a signal from a QAction behind the call; otherwise the cast gives null and openActionPath
// does nothing.
void BescheidpruefungPruefAccordionContent::onDialogEinsprungActionClicked() { openActionPath(qobject_cast<QAction*>(sender())); }

// Reads the path that showContextMenu stored as the action's data. A null action, an empty path or
// a missing navigation tree ends it without effect.
void BescheidpruefungPruefAccordionContent::openActionPath(QAction* a)
{
    if (!a)
        return;
    const QString path = a->data().toString();
    if (path.isEmpty() || !rs_getNaviTree())
        return;
    openPath(path);
}

// Opens the input mask belonging to a data path: the path is cut back to its element, the tree
// finds the node for it, and the node's dialog path is opened. If tree or node is missing, it
// returns silently.
void BescheidpruefungPruefAccordionContent::openPath(const QString& path)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    if (!tree)
        return;
    QorServices::NaviPath navi(path);
    // The lookup is made with the element rather than a variable in it, so a last part such as
    // "Betrag" is dropped and a path of three parts becomes one of two.
    if (navi.isVariableDataPath() || endsInVariable(navi))
        navi = navi.left(navi.count() - 1);
    rsNaviNode* node = tree->getNodeByDataPath(navi, nullptr);
    if (!node)
        return;
    // Set before the mask opens, so that the line's key is already there while it is being opened.
    // The option is not persistent.
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("BescheidpruefungOpenDialogVariable"),
                                                                  QStringLiteral("Private"), m_bescheidvar);
    rsMainWidgetFactory::getMainWidgetFactory()->openDialogSubByDlgPath(node->getDlgPath());
}

void BescheidpruefungPruefAccordionContent::showFinanzamtKommentare()
{
    // Declared first, so the darkening lasts until the method returns, whichever way it leaves.
    QorServices::DarkenWidgetRAII darken;
    rsCommonMainWindow* main = rs_getCommonMainWindow();
    if (!main)
        return;
    main->updateVezaveData();
    // The page is shown for the owner of the wizard data; without that data, owner 1 is used.
    main->showViewerSeite(Identifikator(2567, 0, m_data ? int(m_data->getBesitzer()) : 1, 1, 0), 18, 0);
    if (QWidget* preview = BescheidpruefungStepBescheidpruefung::findFormularPreview(QStringLiteral("rsFormularPreview"), true)) {
        preview->setWindowTitle(QStringLiteral("Kommentare des Finanzamts"));
        // The properties go to the child named "view" if there is one, otherwise to the preview
        // itself. setProperty also takes names an object does not declare, as dynamic properties.
        QObject* view = preview->findChild<QObject*>(QStringLiteral("view"));
        if (!view)
            view = preview;
        view->setProperty("allowSavePDF", true);
        view->setProperty("isPrintPreview", false);
    }
}

QString BescheidpruefungPruefAccordionContent::normalizedLink(const QString& link)
{
    QString out = link;
    if (!out.contains(QLatin1String("://")) && out.contains(QLatin1Char(':')))
        out.replace(QLatin1Char(':'), QStringLiteral("://"));
    return out;
}

void BescheidpruefungPruefAccordionContent::linkActivated(const QString& p_link)
{
    if (p_link.isEmpty())
        return;
    rsLinkAction::getSingleInstanz()->doLinkActionMethod(normalizedLink(p_link), this);
}

// Starts the flashing of the border from step 0; from then on doAnimation keeps itself going by
// timer until the steps are used up.
void BescheidpruefungPruefAccordionContent::showFrameAnimation()
{
    m_animationStep = 0;
    doAnimation();
}

// Each call draws one step and schedules the next 100 ms later. Steps 0 to 7 alternate between
// background and focus colour, so the border lights up at about 100, 300, 500 and 700 ms. The call
// at step 8 hides it again and sets no timer.
void BescheidpruefungPruefAccordionContent::doAnimation()
{
    QPalette pal = palette();
    if (m_animationStep < 8) {
        pal.setBrush(QPalette::WindowText, m_animationStep % 2 == 1 ? Palette::namedBrush(QStringLiteral("COLOR_FOCUS"))
                                                                     : QBrush(m_background));
        setPalette(pal);
        ++m_animationStep;
        // With this as the timer's context object, a pending step is dropped if the frame is
        // destroyed in the meantime.
        QTimer::singleShot(100, this, &BescheidpruefungPruefAccordionContent::doAnimation);
        return;
    }
    pal.setBrush(QPalette::WindowText, QBrush(m_background));
    setPalette(pal);
}

// Remembers the current window colour and paints the border in it, which makes the border
// invisible. doAnimation takes its resting colour from m_background, so this has to run again
// whenever the colours change.
void BescheidpruefungPruefAccordionContent::updateStyle()
{
    m_background = palette().color(QPalette::Window);
    QPalette pal = palette();
    pal.setBrush(QPalette::WindowText, QBrush(m_background));
    setPalette(pal);
}

bool BescheidpruefungPruefAccordionContent::event(QEvent* e)
{
    if (e->type() == CustomEvent::InterfaceModeChange) {
        // After a switch of the interface mode the remembered background would be the old one and
        // the border would show. The event ends here and does not reach QFrame.
        updateStyle();
        return true;
    }
    return QFrame::event(e);
}

// ---------------------------------------------------------------- header

BescheidpruefungPruefAccordionHeader::BescheidpruefungPruefAccordionHeader(AccordionPart* part) : AccordionSimpleHeader(part, nullptr, 0)
{
    // The title takes the width that is left over and wraps when it is too long for it.
    leftLabel()->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    leftLabel()->setWordWrap(true);
}

// ---------------------------------------------------------------- accordion

BescheidpruefungPruefAccordion::BescheidpruefungPruefAccordion(const QString& bescheidvar, BescheidpruefungWizardData* data,
                                                               const QString& title, const QString& value1, const QString& value2,
                                                               const QString& value3, const QString& mark, bool read, QWidget* parent)
    : Accordion(parent, 0), m_bescheidvar(bescheidvar), m_title(title), m_data(data)
{
    setObjectName(QStringLiteral("bescheidpruefwidgetAccordion"));
    setAccordionStyle(0);
    m_part = new AccordionPart(this);
    m_part->setObjectName(QStringLiteral("bescheidpruefwidgetAccordionPart"));
    m_header = new BescheidpruefungPruefAccordionHeader(m_part);
    m_header->setObjectName(QStringLiteral("bescheidpruefwidgetAccordionSimpleHeader"));
    m_header->setLeftText(title);
    m_header->setRightText(headerTable(value1, value2, value3, mark));
    m_header->setColorIndicatorVisible(true);
    m_header->setIndicatorVisible(true);
    // The highlight means unread, hence the negation here and wherever else the read mark is
    // shown.
    m_header->setColorIndicatorHighlighted(!read);
    m_header->setLeftTextHighlighted(false);
    m_part->setHeader(m_header);
    // The body is made only when the part asks for it, which spares loading texts and targets for
    // entries nobody opens.
    m_part->setContentFactory([this] { return makeContent(); });
    // Tied to the part's state and not to a click, so opening through setState can mark the line
    // as read too.
    connect(m_part, &AccordionPart::stateChanged, this, &BescheidpruefungPruefAccordion::markAsRead);
    connect(m_header, &AccordionSimpleHeader::coloredIndicatorPressed, this, &BescheidpruefungPruefAccordion::toggleMarkAsRead);
    addAccordionPart(m_part);
    // With this test flag set, the tooltip shows the line's key.
    if (global::rs_getTestFlags() & 0x4)
        setToolTip(bescheidvar);
}

// Called by the part through its factory. It keeps the pointer for later calls and passes the
// body's signal on, so receivers need to connect to the accordion alone.
QWidget* BescheidpruefungPruefAccordion::makeContent()
{
    m_content = new BescheidpruefungPruefAccordionContent(m_bescheidvar, m_data, m_title, m_part);
    connect(m_content, &BescheidpruefungPruefAccordionContent::einspruchChanged, this, &BescheidpruefungPruefAccordion::einspruchChanged);
    return m_content;
}

BescheidpruefungPruefAccordionContent* BescheidpruefungPruefAccordion::content() const
{
    // If the body is still missing, this goes through the factory, and makeContent sets m_content
    // before it is returned.
    m_part->ensureContent();
    return m_content;
}

// Lays out the values in fixed columns: three of 100, three spacers of 5 and 36 for the mark, 351
// in all. The empty first cell takes the remaining width and pushes them to the right, so the
// columns line up across entries.
QString BescheidpruefungPruefAccordion::headerTable(const QString& value1, const QString& value2, const QString& value3, const QString& mark)
{
    // One multi-argument fill: a value holding "%4" or "%6" stays as it is.
    return QStringLiteral("<table width=\"100%\"><tr><td></td><td width=\"%4\" align=\"right\">%1</td><td width=\"%6\"></td><td "
                          "width=\"%4\" align=\"right\">%2</td><td width=\"%6\"></td><td width=\"%4\" align=\"right\">%3</td><td "
                          "width=\"%6\"></td><td width=\"36\" align=\"center\">%5</td></tr></table>")
        .arg(value1, value2, value3, QString::number(valueColumnWidth), mark, QString::number(spacerColumnWidth));
}

// Like the body's lookup, but without logging; it gives a null record if data or line is missing.
BescheidPosten BescheidpruefungPruefAccordion::record() const
{
    Bds003_* e = m_data ? m_data->getBescheidDaten() : nullptr;
    return e ? e->getPosten(m_bescheidvar) : BescheidPosten();
}

AccordionState BescheidpruefungPruefAccordion::state() const { return AccordionState(m_part->state()); }

void BescheidpruefungPruefAccordion::setState(AccordionState p_state) { m_part->setState(p_state); }

void BescheidpruefungPruefAccordion::setStateAnimated(AccordionState p_state) { m_part->setStateAnimated(p_state); }

void BescheidpruefungPruefAccordion::showFrameAnimation()
{
    if (m_content)
        m_content->showFrameAnimation();
}

void BescheidpruefungPruefAccordion::updateEinspruchButtonText()
{
    // Nothing is lost if the body does not exist yet, since its constructor sets the button text
    // from the record.
    if (m_content)
        m_content->updateEinspruchButtonText();
}

QString BescheidpruefungPruefAccordion::getHeaderText() const { return m_header->leftText(); }

bool BescheidpruefungPruefAccordion::isEinspruch() const
{
    const BescheidPosten p = record();
    return !p.isNull() && p.status() == 3;
}

// A missing record counts as not unread, so such a line does not hold up a search for unchecked
// ones.
bool BescheidpruefungPruefAccordion::isUnread() const
{
    const BescheidPosten p = record();
    return !p.isNull() && !p.isGelesen();
}

bool BescheidpruefungPruefAccordion::hasAbweichung() const { return m_data && m_data->hasAbweichung(m_bescheidvar); }

// Brings the header's highlight in line with the record and returns the read mark. False can mean
// unread or no record; in the latter case the header is left as it was.
bool BescheidpruefungPruefAccordion::updateMarkAsRead()
{
    const BescheidPosten p = record();
    if (p.isNull())
        return false;
    const bool read = p.isGelesen();
    m_header->setColorIndicatorHighlighted(!read);
    return read;
}

// Opening an unread line marks it as read and reports that once; opening it again or closing it
// changes nothing in the record. The change goes out as einspruchChanged, so receivers must not
// take that signal to mean objections only. stateChanged follows on every change of state.
void BescheidpruefungPruefAccordion::markAsRead(AccordionState p_newState)
{
    if (p_newState == AccordionOpen) {
        BescheidPosten p = record();
        if (!p.isNull() && !p.isGelesen()) {
            p.setGelesen(true);
            m_header->setColorIndicatorHighlighted(false);
            emit einspruchChanged(m_bescheidvar);
        }
    }
    emit stateChanged(m_bescheidvar, p_newState);
}

// Flips the read mark when the coloured indicator is pressed: a read line becomes unread and its
// header is highlighted again. Opening the line later marks it as read once more.
void BescheidpruefungPruefAccordion::toggleMarkAsRead()
{
    if (!m_data || !m_data->getBescheidDaten())
        return;
    BescheidPosten p = record();
    if (!p.isNull()) {
        const bool read = !p.isGelesen();
        p.setGelesen(read);
        m_header->setColorIndicatorHighlighted(!read);
    }
    emit einspruchChanged(m_bescheidvar);
}

} // namespace QOR
