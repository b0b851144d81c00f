/*
 * Shows the dialog in which the user picks the themes of the tax return, with the kinds of income
 * on the left and the other themes on the right. The constructor asks for the theme entries of the
 * active case and builds one row with a switch for each. A change of a row's switch leads to
 * filterChanged, which recounts the rows and updates the two bulk buttons and the hidden-themes
 * label. The case is not touched until accept passes the current entries to applyThemeFilter;
 * reject at most logs them. The window geometry is saved on destruction and reused when the next
 * dialog comes out at the same size.
 */
#include "qor_themefilter.h"
#include <QDialogButtonBox>
#include "themefilterentryview.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/css.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/groupbox.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/pixmaptoggle.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/rsinet.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/stringhelper.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "kgui20/help/venohelp.h"
#include "qorservices512/message.h"
#include "qorservices512/parser.h"
#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <climits>

namespace QOR {

namespace {
const char* const GeometryKey = "ThemeFilterGeometry";
const char* const HelpPage = "tech/vorauswahl.html";

// Available geometry leaves out task bars and docks. Without a widget the default screen counts,
// so a dialog without a parent still gets a size and a place.
QRect availableArea(const QWidget* w)
{
    return w ? QApplication::desktop()->availableGeometry(w) : QApplication::desktop()->availableGeometry();
}
} // namespace

// Adds up frame, content and permanently shown scroll bars much as QScrollArea does, but caps the
// sum by the screen instead of a fixed number of text lines. The dialog therefore opens as tall as
// its themes need and scrolls only when the screen is too small.
QSize LargerScrollArea::sizeHint() const
{
    const int f = 2 * frameWidth();
    QSize size(f, f);
    if (const QWidget* w = widget()) {
        // A resizable content widget is stretched to the viewport later, so its present size says
        // nothing about its need; its hint does.
        size += widgetResizable() ? w->sizeHint() : w->size();
    } else {
        // Without content the hint depends on the font alone: a font height of 16 gives 192 x 128
        // plus the frame.
        const int h = fontMetrics().height();
        size += QSize(12 * h, 8 * h);
    }
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    const QRect screen = QApplication::desktop()->screenGeometry(this);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. A screen 1080 high
    // with 80 reserved limits the hint to 1000, which leaves the reserve for the parts of the
    // dialog around the scroll area.
    return size.boundedTo(QSize(screen.right() - screen.left() + 1 - m_reservedWidth,
                                screen.bottom() - screen.top() + 1 - m_reservedHeight));
}

bool ThemeFilter::isLowResolution(const QWidget* parent)
{
    const QRect area = availableArea(parent);
    // The height is that of the available area, not of the whole screen: 899 counts as low
    // resolution, 900 does not. The constructor uses the answer for margins and spacings and hands
    // it to the style as a property.
    return area.bottom() - area.top() + 1 < 900;
}

// Builds the whole dialog in one pass. The order matters towards the end: rows, buttons and labels
// must exist before filterChanged runs, and the style must be applied before the size is measured.
ThemeFilter::ThemeFilter(QWidget* parent, bool logOnCancel) : Dialog(parent), m_logOnCancel(logOnCancel)
{
    setObjectName(QStringLiteral("ThemeFilter"));
    const bool lowRes = isLowResolution(parent);
    const bool secondLine = QOR::global::GetGlobal()->isVELMOVersion();
    const QString orderMode = rsNaviView::getOrderMode();
    // The height the scroll area must leave free for the action bar and the title bar, plus 10
    // pixels; it becomes the reserve in LargerScrollArea::sizeHint.
    const int reservedHeight = actionBarHeight() + 10 + titleBarHeight();
    setProperty("lowresolutionApple", false);
    setProperty("lowresolution", lowRes);

    enableCloseButton(true);
    setWindowTitle(QStringLiteral("Themen auswählen"));
    setButtons(DialogButton::OkCancel, DialogButton::Ok, secondLine ? 0 : 4);
    setWindowFilePath(QLatin1String(HelpPage));
    connect(this, &Dialog::helpClicked, this, &ThemeFilter::callHelp);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer pushes the label with the number of hidden themes to the right end of
    // the bar.
    barLayout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_hiddenLabel = new Label(QString(), bar);
    m_hiddenLabel->setObjectName(QStringLiteral("hiddenLabel"));
    barLayout->addWidget(m_hiddenLabel);
    setExtraActionBarWidget(bar);

    auto* content = new QFrame;
    content->setObjectName(QStringLiteral("frameContent"));
    content->setProperty("lowresolution", lowRes);
    auto* contentLayout = new QVBoxLayout(content);
    if (lowRes)
        contentLayout->setContentsMargins(20, 3, 20, 9);
    else
        contentLayout->setContentsMargins(20, 17, 20, 16);
    contentLayout->setSpacing(10);

    auto* scroll = new LargerScrollArea(this, 0, reservedHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->verticalScrollBar()->setProperty("DRAWHINT_NOPAINT_DISABLED", true);
    // Lets the content follow the viewport width and makes LargerScrollArea::sizeHint ask for the
    // content's size hint.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    setContent(scroll);

    auto* question = new Label(rsInet::isBusinessVersion() ? QStringLiteral("Welche Themen gehören in die Steuererklärung?")
                                                           : QStringLiteral("Welche Themen gehören in Ihre Steuererklärung?"),
                               content);
    question->setObjectName(QStringLiteral("questionLabel"));
    contentLayout->addWidget(question);

    auto* buttonRow = new QHBoxLayout;
    contentLayout->addLayout(buttonRow);
    m_selectAll = new Button(content);
    m_selectAll->setObjectName(QStringLiteral("anButton"));
    m_selectAll->setText(secondLine ? KnownButtonStrings::AllesAuswaehlen() : KnownButtonStrings::AllesEinblenden());
    m_selectAll->setIcon(Icon(KnownIconNames::CHECKAN()));
    m_selectAll->setFont(Font::normal(2));
    connect(m_selectAll, &QPushButton::clicked, this, &ThemeFilter::selectAll);
    m_deselectAll = new Button(content);
    m_deselectAll->setObjectName(QStringLiteral("ausButton"));
    m_deselectAll->setText(secondLine ? KnownButtonStrings::AllesAbwaehlen() : KnownButtonStrings::AllesAusblenden());
    m_deselectAll->setIcon(Icon(KnownIconNames::CHECKAUS()));
    m_deselectAll->setFont(Font::normal(2));
    m_deselectAll->setContentsMargins(10, 0, 10, 0);
    connect(m_deselectAll, &QPushButton::clicked, this, &ThemeFilter::deselectAll);
    buttonRow->addWidget(m_selectAll, 0, Qt::AlignLeft);
    buttonRow->addWidget(m_deselectAll, 0, Qt::AlignLeft);
    buttonRow->addStretch(10);

    auto* themes = new QFrame(content);
    themes->setObjectName(QStringLiteral("frameThemen"));
    auto* themesLayout = new QHBoxLayout(themes);
    themesLayout->setContentsMargins(0, 0, 0, 0);
    themesLayout->setSpacing(secondLine ? 10 : 20);
    contentLayout->addWidget(themes);
    const bool narrow = orderMode == QLatin1String("kq") || orderMode == QLatin1String("xn");
    // Space between the group boxes of a column: 15 on a normal screen; on a low one 10 in the
    // order modes "kq" and "xn" and 25 in the others.
    const int columnSpacing = !lowRes ? 15 : narrow ? 10 : 25;
    auto makeColumn = [&](const char* name) {
        auto* column = new QFrame(themes);
        column->setObjectName(QLatin1String(name));
        // Both columns are equally wide whatever their titles need. With the content margins of 20
        // on each side and a gap of 20, the content is 460 + 20 + 460 + 40 = 980 pixels wide.
        column->setFixedWidth(460);
        column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
        auto* l = new QVBoxLayout(column);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(columnSpacing);
        themesLayout->addWidget(column, 1);
        return column;
    };
    m_left = makeColumn("leftColumn");
    m_right = makeColumn("rightColumn");

    bool anyInput = false;
    bool anyOpen = false;
    int group = 0;
    GroupBox* box = nullptr;
    for (const ThemeFilterEntry& entry : buildThemeFilterEntries(ProjektIndex::activeIndex())) {
        if (!entry.isValid())
            continue;
        const bool income = entry.group() == ThemeFilterEntry::IncomeGroup;
        // A new box starts whenever the group differs from that of the previous entry. This relies
        // on the entries of a group following one another; a group that came up again later would
        // get a second box with the same title.
        if (!box || entry.group() != group) {
            group = entry.group();
            QWidget* column = income ? m_left : m_right;
            // The box is a direct child of its column, which columnTitles needs in order to find
            // it.
            box = new GroupBox(column, 0);
            box->setGroupBoxStyle(0);
            box->setAlignment(Qt::AlignLeft);
            box->setTitle(themeGroupTitle(group));
            box->setMinimumHeight(10);
            auto* legend = new Label(QStringLiteral("Ein | Aus&nbsp;&nbsp;"), box);
            legend->setObjectName(QStringLiteral("ein_aus"));
            legend->setTextFormat(Qt::RichText);
            legend->setAlignment(Qt::AlignRight);
            box->setLegend(legend);
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setSpacing(5);
            if (lowRes)
                boxLayout->setContentsMargins(15, 5, 15, 5);
            else
                boxLayout->setContentsMargins(15, 10, 15, 10);
            column->layout()->addWidget(box);
        }
        auto* row = new ThemeFilterEntryView(entry, box);
        box->layout()->addWidget(row);
        (income ? m_incomeViews : m_otherViews).append(row);
        // Connected while the rows are being built; the first count still comes from the explicit
        // filterChanged call at the end of the constructor.
        connect(row, &ThemeFilterEntryView::checkedChanged, this, &ThemeFilter::filterChanged);
        // Key presses go to the focused switch, not to the dialog, so the arrow keys can only be
        // caught by a filter on each switch.
        row->switchButton()->installEventFilter(this);
        anyInput = anyInput || entry.hasData();
        anyOpen = anyOpen || entry.openInTopDialog();
    }
    // The stretch takes up the spare height, so the boxes of the shorter column stay at the top
    // instead of spreading out.
    static_cast<QVBoxLayout*>(m_left->layout())->addStretch(1);
    static_cast<QVBoxLayout*>(m_right->layout())->addStretch(1);

    // The note names only the reasons that occur. With input in one theme and another one open it
    // reads "enthalten Eingaben oder sind gerade geöffnet"; with no locked theme there is no label
    // and m_lockNote stays null.
    if (anyInput || anyOpen) {
        QString note = QStringLiteral("Die mit <font color=\"$COLOR(COLOR_FOCUS)\">*</font> markierten Themen");
        if (anyInput)
            note += QStringLiteral(" enthalten Eingaben");
        if (anyInput && anyOpen)
            note += QStringLiteral(" oder");
        if (anyOpen)
            note += QStringLiteral(" sind gerade geöffnet");
        note += QStringLiteral(". Diese können Sie daher nicht abwählen.");
        // The $COLOR macro inside the font tag has to be replaced before the text reaches the
        // label, which knows only plain HTML colours.
        m_lockNote = new Label(QorServices::Parser::replaceMacro(note), content);
        m_lockNote->setObjectName(QStringLiteral("lockNote"));
        m_lockNote->setWordWrap(true);
        contentLayout->addWidget(m_lockNote);
    }

    setWindowModality(Qt::WindowModal);
    Css::apply(this, QStringLiteral("ThemeFilter"));
    // Forces the style onto the dialog now instead of at the first show, so that the sizes
    // measured below are those of the styled dialog.
    ensurePolished();
    filterChanged();
    content->adjustSize();
    sizeAndPlace();
}

// Runs however the dialog was closed, so a cancelled dialog keeps its position for the next time
// as well.
ThemeFilter::~ThemeFilter() { rsProfileChangeAction::saveWidgetGeometry(this, QLatin1String(GeometryKey)); }

QStringList ThemeFilter::columnTitles(bool income) const
{
    QStringList out;
    // Direct children only, so group boxes nested deeper would not count. findChildren returns
    // them in the order of their creation, which is their order from top to bottom.
    for (const GroupBox* box : (income ? m_left : m_right)->findChildren<GroupBox*>(QString(), Qt::FindDirectChildrenOnly))
        out << box->title();
    return out;
}

void ThemeFilter::sizeAndPlace()
{
    const QRect area = availableArea(parentWidget());
    // The size always comes from the present content, cut to the available area; a stored size
    // never overrides it.
    resize(sizeHint().boundedTo(area.size()));
    const rsPlacement placement(QPoint(), size(), Qt::WindowNoState, 2);
    const QRect stored = rsProfileChangeAction::getStoredWidgetGeometry(QLatin1String(GeometryKey));
    // The stored geometry is used only if its size equals the one just computed. If other themes,
    // another resolution or another style changed the size, the old position may no longer fit and
    // the dialog is placed anew.
    if (stored.isValid() && stored.size() == placement.size())
        rsProfileChangeAction::restoreWidgetGeometry(this, QLatin1String(GeometryKey), placement);
    else
        rsProfileChangeAction::place(this, placement);
}

ThemeFilterEntries ThemeFilter::currentEntries() const
{
    ThemeFilterEntries out;
    // Income rows first, then the others. The order has no effect on the filter word, since the
    // bits are combined with OR.
    for (ThemeFilterEntryView* v : m_incomeViews + m_otherViews)
        out << v->currentEntry();
    return out;
}

void ThemeFilter::filterChanged()
{
    int hidden = 0;
    int selected = 0;
    for (const ThemeFilterEntry& e : currentEntries()) {
        // Locked themes count on neither side because the bulk buttons cannot change them. With 24
        // themes, 3 of them locked and 5 switched off, hidden is 5 and selected is 16, so both
        // buttons are enabled.
        if (e.isLocked())
            continue;
        (e.shown() ? selected : hidden)++;
    }
    m_selectAll->setEnabled(hidden != 0);
    m_deselectAll->setEnabled(selected > 0);
    m_hiddenLabel->setText(
        StringHelper::singularPlural(hidden, QStringLiteral("%d Thema ist ausgeblendet"), QStringLiteral("%d Themen sind ausgeblendet"), QString()));
    m_hiddenLabel->setVisible(hidden != 0);
}

void ThemeFilter::setAll(bool on)
{
    // Locked themes are switched on even by "deselect all", so the switches match the rule that a
    // theme with input or an open dialog stays in the filter.
    for (ThemeFilterEntryView* v : m_incomeViews + m_otherViews)
        v->switchButton()->setChecked(on || v->entry().isLocked());
    // Brings buttons and label up to date even if no switch changed its state.
    filterChanged();
}

void ThemeFilter::selectAll() { setAll(true); }
void ThemeFilter::deselectAll() { setAll(false); }

void ThemeFilter::accept()
{
    const ThemeFilterEntries entries = currentEntries();
    bool income = false;
    // A locked kind of income meets the condition too, as themeFilterMask sets its bit in any
    // case.
    for (const ThemeFilterEntry& e : entries)
        income = income || (e.group() == ThemeFilterEntry::IncomeGroup && (e.shown() || e.isLocked()));
    if (!income) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"), QStringLiteral("Wählen Sie bitte mindestens eine Einkunftsart aus."));
        // The dialog stays open with the choice as it was, and pressedButton still returns
        // NoButton.
        return;
    }
    applyThemeFilter(ProjektIndex::activeIndex(), entries);
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("FallThemenfilterAufgerufen"), QStringLiteral("FileProperties"), 1);
    // Set before the base call, because QDialog::accept emits its signals at once and a connected
    // slot may already ask pressedButton.
    m_pressed = QDialogButtonBox::Ok;
    QDialog::accept();
}

void ThemeFilter::reject()
{
    // Must come before the base call for the same reason as above: whoever reacts to the closing
    // finds the protocol entry already written. The filter word of the case is not changed here.
    if (m_logOnCancel)
        logThemeFilter(ProjektIndex::activeIndex(), currentEntries());
    m_pressed = QDialogButtonBox::Cancel;
    QDialog::reject();
}

void ThemeFilter::callHelp() { VenoHelp::call(QString(), 2, QLatin1String(HelpPage)); }

void ThemeFilter::linkWasActivated(const QString& url)
{
    // Following a link counts as Cancel: the choice is dropped, logged if m_logOnCancel is set,
    // and the modal dialog is closed before the link is carried out.
    reject();
    rsLinkAction::getSingleInstanz()->link(this, url);
}

// Moves the focus to the unlocked row of the other column that lies closest in height, and returns
// false if there is none.
bool ThemeFilter::moveFocusAcross(ThemeFilterEntryView* from, const QList<ThemeFilterEntryView*>& targets)
{
    // Global coordinates, because the rows sit in different group boxes and their own positions
    // cannot be compared.
    const int y = from->mapToGlobal(QPoint(0, 0)).y();
    ThemeFilterEntryView* best = nullptr;
    int bestDistance = 9999;
    for (ThemeFilterEntryView* candidate : targets) {
        if (candidate->entry().isLocked())
            continue;
        const int distance = qAbs(candidate->mapToGlobal(QPoint(0, 0)).y() - y);
        // From a row at 300, candidates at 280 and 310 have the distances 20 and 10, so the second
        // wins. At equal distances the earlier row stays.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    best->switchButton()->setFocus(Qt::TabFocusReason);
    return true;
}

bool ThemeFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* toggle = qobject_cast<PixmapToggle*>(watched);
    // Only switches that sit directly in a theme row are handled; everything else goes to the base
    // class.
    auto* row = toggle ? qobject_cast<ThemeFilterEntryView*>(toggle->parentWidget()) : nullptr;
    if (!row || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool income = row->entry().group() == ThemeFilterEntry::IncomeGroup;
    // Left leads only from the right column to the left one, Right only the other way. False lets
    // the switch handle the key itself, as happens at the outer side or when the target column has
    // no unlocked row.
    if (key == Qt::Key_Left)
        return income ? false : moveFocusAcross(row, m_incomeViews);
    if (key == Qt::Key_Right)
        return income ? moveFocusAcross(row, m_otherViews) : false;
    return QDialog::eventFilter(watched, event);
}

} // namespace QOR
