/*
 * Builds the booking overview's bar in code and turns its clicks, typing and menu picks into
 * signals and into settings on the filter model. The usage filter and the account filter live in
 * that model, which currentModel() looks up anew at each use, while the sort choice and the
 * grouping flag are kept in the toolbar. Changes therefore go to the model first, and the tooltip
 * and the info bar are refreshed afterwards by reading it back. Menu entries carry their value as
 * dynamic properties, which the slots read from sender(). The filter, sort and settings clicks
 * leave as signals, and the menus open through public slots.
 */
#include "bookingoverviewtoolbar.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/combobox.h"
#include "QorSdkGui/flyout.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/iconbutton.h"
#include "QorSdkGui/imagecontainer.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/menuhelper.h"
#include "QorSdkGui/segmentedcontrol.h"
#include "kcore20/bookings/bookinghelper.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/text/stringhelper.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include "kgui20/widgets/menu.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "qorservices512/appcontext.h"
#include "qorservices512/interaction.h"
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QVBoxLayout>

namespace QOR {

namespace {
// Asked again at each call, so menus follow the service state at the moment they open, while
// widgets made in buildWidgets() keep the state found at construction.
bool bankingActive() { return BookingOverviewShared::serviceActive(BoxItem::Booking); }
bool boxActive() { return BookingOverviewShared::serviceActive(BoxItem::Receipt); }
int taxYear() { return global::GetGlobal()->getVezavejahr_4(0); }

// With an empty icon name the button is left without an icon; the sort and settings buttons use
// this because theirs is chosen later.
Button* smallButton(QWidget* parent, const QString& icon)
{
    auto* b = new Button(parent);
    b->setProperty("buttonStyle", 29);
    b->setFixedSize(25, 25);
    if (!icon.isEmpty()) {
        b->setIcon(Icon(icon));
        b->setIconSize(QSize(16, 16));
    }
    return b;
}
} // namespace

BookingOverviewToolbar::BookingOverviewToolbar(QWidget* parent) : QWidget(parent) { buildWidgets(); }

// Falls back to proxyModel() while no current proxy is set. The cast gives null when there is no
// proxy or it is of another class, so callers test the result and then treat the usage filter as 2
// (both kinds) and the account as empty.
BookingOverviewFilterModel* BookingOverviewToolbar::currentModel()
{
    BookingOverviewShared* shared = BookingOverviewShared::instance();
    QSortFilterProxyModel* m = shared->currentProxyModel() ? shared->currentProxyModel() : shared->proxyModel();
    return qobject_cast<BookingOverviewFilterModel*>(m);
}

// Both arguments are plain ints because they can come from menu properties. An order that is
// neither ascending nor descending, or an option outside the four cases, gives a pair of empty
// strings.
QPair<QString, QString> BookingOverviewToolbar::sortEntry(int option, int order)
{
    const bool box = boxActive();
    const bool asc = order == Qt::AscendingOrder;
    if (order != Qt::AscendingOrder && order != Qt::DescendingOrder)
        return {};
    // The icon suffix does not follow the sort order uniformly: ascending is DOWN for date, person
    // and category but UP for amount. Date ascending gives SORT_DATEDOWN with "Datum Jan - Dez",
    // while amount ascending gives SORT_BETRAGUP.
    switch (option) {
    case BookingOverviewFilterModel::Date:
        return asc ? qMakePair(QStringLiteral("SORT_DATEDOWN"), QStringLiteral("Datum Jan - Dez"))
                   : qMakePair(QStringLiteral("SORT_DATEUP"), QStringLiteral("Datum Dez - Jan"));
    // The wording depends on whether receipts are active: with them, ascending reads "Empfänger /
    // Absender A - Z", otherwise "Empfänger / Auftraggeber A - Z".
    case BookingOverviewFilterModel::Person: {
        const QString who = box ? QStringLiteral("Empfänger / Absender") : QStringLiteral("Empfänger / Auftraggeber");
        return asc ? qMakePair(QStringLiteral("SORT_SENDERDOWN"), who + QStringLiteral(" A - Z"))
                   : qMakePair(QStringLiteral("SORT_SENDERUP"), who + QStringLiteral(" Z - A"));
    }
    case BookingOverviewFilterModel::Amount:
        return asc ? qMakePair(QStringLiteral("SORT_BETRAGUP"), QStringLiteral("Betrag aufsteigend"))
                   : qMakePair(QStringLiteral("SORT_BETRAGDOWN"), QStringLiteral("Betrag absteigend"));
    case BookingOverviewFilterModel::CategoryName:
        return asc ? qMakePair(QStringLiteral("SORT_BEZEICHNUNGDOWN"), QStringLiteral("Kategorie A - Z"))
                   : qMakePair(QStringLiteral("SORT_BEZEICHNUNGUP"), QStringLiteral("Kategorie Z - A"));
    default:
        return {};
    }
}

QPair<QString, QString> BookingOverviewToolbar::trennungEntry(bool getrennt)
{
    return getrennt ? qMakePair(QStringLiteral("SORT_SHOWGRUPPE"), QStringLiteral("Gruppiert nach Belegen und Buchungen auflisten"))
                    : qMakePair(QStringLiteral("SORT_SHOWGEMISCHT"), QStringLiteral("Belege und Buchungen gemischt auflisten"));
}

// Runs once from the constructor. The order matters: the helpers called on the way use member
// widgets, so each button exists before its tooltip or icon is set, and the info bar is refreshed
// last because it needs the search field, the label and the frame.
void BookingOverviewToolbar::buildWidgets()
{
    setObjectName(QStringLiteral("BookingOverviewToolbar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(10);

    m_tabs = new SegmentedControl(1, this);
    m_tabs->addSegment(QStringLiteral("Belege und Buchungen"), QString());
    m_tabs->addSegment(QStringLiteral("Belege"), QString());
    m_tabs->addSegment(QStringLiteral("Buchungen"), QString());
    // Switching between receipts and bookings makes sense only when both services are active; with
    // one of them the segments stay hidden but still exist for currentTab().
    m_tabs->setVisible(bankingActive() && boxActive());

    auto* refresh = new IconButton(0, this);
    refresh->setObjectName(QStringLiteral("BookingOverviewRefresh"));
    refresh->setText(KnownButtonStrings::Aktualisieren());
    refresh->setToolTip(BookingOverviewShared::aktualisierenTooltipText());
    refresh->setIconSize(QSize(16, 16));
    refresh->setIconName(QStringLiteral("UPDATE_GRAU"));
    // Hidden only when there is nothing to refresh: no active account and no receipt service. With
    // 0 accounts but receipts active it stays visible.
    refresh->setVisible(!(BookingFactory::instance()->countActiveAccounts() == 0 && !boxActive()));

    m_yearCombo = new ComboBox(this);
    m_yearCombo->setObjectName(QStringLiteral("BookingOverviewYear"));
    // Only years that hold entries are listed, in ascending order, with the year itself as item
    // data. The data is what findData() and onYearChanged() work with, so the label text can
    // change freely.
    for (int y = BoxItemYearContainer::minYear(); y <= BoxItemYearContainer::maxYear(); ++y)
        if (!BoxItemYearContainer::instance()->isEmpty(y, BoxItem::All, y == taxYear()))
            m_yearCombo->addItem(QStringLiteral("Jahr %1").arg(y), y);
    // Without a filled year the combo still shows the tax year, but disabled, as there is nothing
    // to choose.
    if (m_yearCombo->count() == 0) {
        m_yearCombo->addItem(QStringLiteral("Jahr %1").arg(taxYear()), taxYear());
        m_yearCombo->setEnabled(false);
    }
    m_yearCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Connected after filling, because adding the first item to an empty combo already changes its
    // current index and would emit yearChanged during construction.
    connect(m_yearCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BookingOverviewToolbar::onYearChanged);

    m_search = new QLineEdit(this);
    m_search->setMinimumHeight(25);
    m_search->setPlaceholderText(QStringLiteral("Suche..."));
    m_search->setObjectName(QStringLiteral("BookingSearchWidget"));
    m_search->setFixedWidth(180);
    m_clearAction = m_search->addAction(Icon(QStringLiteral("CLEAR")), QLineEdit::TrailingPosition);
    // The clear action starts hidden because the field is empty; clearFilterButtonVisibility()
    // shows it once there is text.
    m_clearAction->setVisible(false);

    m_filterButton = smallButton(this, QStringLiteral("BUCHUNGFILTER"));
    m_filterButton->setObjectName(QStringLiteral("BookingOverviewFilterButton"));
    updateFilterButtonTooltip();
    m_sortButton = smallButton(this, QString());
    m_sortButton->setObjectName(QStringLiteral("BookingOverviewSortButton"));
    updateSortButton(m_sortOption, m_sortOrder);
    // Made only if receipts are active at this point; otherwise m_scanAppButton stays null, which
    // is why the layout, the connection and the flyout test it.
    if (boxActive()) {
        m_scanAppButton = smallButton(this, QStringLiteral("APPDOWNLOAD"));
        m_scanAppButton->setObjectName(QStringLiteral("BookingOverviewScanAppButton"));
        m_scanAppButton->setToolTip(rs_replaceMacroText(
            QStringLiteral("<p>Belege einfach fotografieren?</p><p>$TR(ORVIKSCANAPP) auf Ihrem Smartphone installieren.</p>")));
    }
    Button* settings = smallButton(this, QString());
    settings->setObjectName(QStringLiteral("BookingOverviewSettingsButton"));
    // The first matching case wins, so the order counts. The case for both services comes before
    // those for one, which means that boxActive() alone is reached only with banking inactive.
    // Banking restricted to imports, without receipts, falls through to the last case.
    QString text, icon;
    if (QorServices::AppContext::isVelmoVersion()) {
        text = QStringLiteral("Finanzimporte verwalten");
        icon = QStringLiteral("BUCHUNGSUEBERSICHT");
        // In this variant the button leads to the finance imports only, so it is of use only with
        // banking active.
        settings->setEnabled(bankingActive());
    } else if (bankingActive() && boxActive()) {
        text = QStringLiteral("Einstellungen ändern");
        icon = QStringLiteral("BUCHUNGENVERWALTEN");
    } else if (bankingActive() && !BookingOverviewShared::onlyImporte()) {
        text = QStringLiteral("Konten auswählen");
        icon = QStringLiteral("BUCHUNGENVERWALTEN");
    } else if (boxActive()) {
        text = rs_replaceMacroText(QStringLiteral("Einstellungen zur $TR(ORVIKBOX) ändern"));
        icon = QStringLiteral("BELEGEVERWALTEN");
    } else {
        text = QStringLiteral("Finanzimporte verwalten");
        icon = QStringLiteral("BUCHUNGENVERWALTEN");
    }
    settings->setToolTip(QStringLiteral("<b>%1</b>").arg(text));
    settings->setIcon(Icon(icon));
    settings->setIconSize(QSize(16, 16));

    top->addWidget(m_tabs);
    top->addWidget(refresh);
    top->addStretch();
    top->addWidget(m_yearCombo);
    top->addWidget(m_search);
    auto* group = new QHBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(5);
    group->addWidget(m_filterButton);
    group->addWidget(m_sortButton);
    if (m_scanAppButton)
        group->addWidget(m_scanAppButton);
    group->addWidget(settings);
    top->addLayout(group);
    outer->addLayout(top);

    m_filterInfo = new QFrame(this);
    m_filterInfo->setObjectName(QStringLiteral("FilterInfoWidget"));
    m_filterInfo->setFixedHeight(30);
    auto* info = new QHBoxLayout(m_filterInfo);
    info->setContentsMargins(10, 0, 20, 0);
    m_filterInfoLabel = new Label(m_filterInfo);
    m_filterInfoLabel->setObjectName(QStringLiteral("FilterInfoWidgetLabel"));
    // The search text and account names are the user's own text, shown as typed.
    m_filterInfoLabel->setTextFormat(Qt::PlainText);
    info->addWidget(m_filterInfoLabel, 1, Qt::AlignCenter);
    auto* close = new Button(m_filterInfo);
    close->setObjectName(QStringLiteral("FilterInfoWidgetClose"));
    close->setProperty("buttonStyle", 22);
    close->setIcon(Icon(QStringLiteral("CLEAR")));
    info->addWidget(close);
    outer->addWidget(m_filterInfo);

    connect(m_tabs, &SegmentedControl::currentChanged, this, &BookingOverviewToolbar::currentTabChanged);
    connect(refresh, &QAbstractButton::clicked, this, &BookingOverviewToolbar::synchronizeRequest);
    connect(m_clearAction, &QAction::triggered, this, &BookingOverviewToolbar::clearFilter);
    // Qt calls slots in the order of connection: on each text change the info bar is refreshed
    // first, then filterChanged goes out, then textFilterChanged with the new text.
    connect(m_search, &QLineEdit::textChanged, this, &BookingOverviewToolbar::onUpdateFilterInfoWidget);
    connect(m_search, &QLineEdit::textChanged, this, &BookingOverviewToolbar::filterChanged);
    connect(m_search, &QLineEdit::textChanged, this, &BookingOverviewToolbar::textFilterChanged);
    // Tied to filterChanged rather than to the text, so the clear icon is also checked after a
    // menu filter change or a closed info bar.
    connect(this, &BookingOverviewToolbar::filterChanged, this, &BookingOverviewToolbar::clearFilterButtonVisibility);
    // The click is only passed on; the menu opens when showFilterMenu() is called with the index
    // it needs. The sort button works the same way with showSortMenu().
    connect(m_filterButton, &QPushButton::clicked, this, &BookingOverviewToolbar::clickFilterButton);
    connect(m_sortButton, &QPushButton::clicked, this, &BookingOverviewToolbar::clickSortButton);
    // This connection is how a new sort order reaches the model. Being made in the constructor, it
    // runs before slots that others connect later, so those find the model already sorted.
    connect(this, &BookingOverviewToolbar::sortingChanged, this, &BookingOverviewToolbar::sortingChangedForModel);
    if (m_scanAppButton)
        connect(m_scanAppButton, &QPushButton::clicked, this, &BookingOverviewToolbar::showScanAppFlyout);
    connect(settings, &QPushButton::clicked, this, &BookingOverviewToolbar::clickBankingSetupRequest);
    connect(close, &QPushButton::clicked, this, &BookingOverviewToolbar::onCloseFilterInfoButton);

    onUpdateFilterInfoWidget();
}

// Found by object name, as no member keeps the button. The name must match the one set in
// buildWidgets(), or the result is null; refreshButton() depends on its name in the same way.
Button* BookingOverviewToolbar::settingsButton() const
{
    return findChild<Button*>(QStringLiteral("BookingOverviewSettingsButton"));
}

QWidget* BookingOverviewToolbar::refreshButton() const
{
    return findChild<QWidget*>(QStringLiteral("BookingOverviewRefresh"));
}

// A QWidget subclass does not paint a style sheet background by itself; drawing PE_Widget through
// the style makes such rules take effect on the bar.
void BookingOverviewToolbar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// Refills the list with the years that hold entries of the given type and selects the wanted year,
// or the latest one listed if that year is missing.
void BookingOverviewToolbar::fillYearCombo(const BoxItem::Type& type, int year)
{
    // Clearing and refilling moves the current index several times; with the slot detached none of
    // these steps is reported as a year chosen by the user.
    disconnect(m_yearCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &BookingOverviewToolbar::onYearChanged);
    m_yearCombo->clear();
    for (int y = BoxItemYearContainer::minYear(); y <= BoxItemYearContainer::maxYear(); ++y)
        if (!BoxItemYearContainer::instance()->isEmpty(y, type, y == taxYear()))
            m_yearCombo->addItem(QStringLiteral("Jahr %1").arg(y), y);
    if (!m_yearComboVisible) {
        m_yearCombo->hide();
        return;
    }
    m_yearCombo->show();
    // Judged before the substitute year is added below, so a combo that shows only that substitute
    // stays disabled.
    m_yearCombo->setEnabled(m_yearCombo->count() > 0);
    if (m_yearCombo->count() == 0) {
        m_yearCombo->addItem(QStringLiteral("Jahr %1").arg(taxYear()), taxYear());
        return;
    }
    // The list ascends, so the fallback is the latest year. With 2021, 2022 and 2023 listed and
    // 2024 wanted, findData() gives -1 and index 2, the year 2023, is selected.
    const int i = m_yearCombo->findData(year, Qt::UserRole, Qt::MatchExactly);
    m_yearCombo->setCurrentIndex(i >= 0 ? i : m_yearCombo->count() - 1);
    connect(m_yearCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BookingOverviewToolbar::onYearChanged);
}

// Selects a year without emitting yearChanged, so a caller that needs the reaction must trigger it
// itself. A year not in the list selects the last entry; with an empty list the index becomes -1,
// meaning no selection.
void BookingOverviewToolbar::setYear(int year)
{
    // Removes the connection before it is made again below, which silences the selection and also
    // keeps the slot from being connected twice.
    disconnect(m_yearCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &BookingOverviewToolbar::onYearChanged);
    const int i = m_yearCombo->findData(year, Qt::UserRole, Qt::MatchExactly);
    m_yearCombo->setCurrentIndex(i >= 0 ? i : m_yearCombo->count() - 1);
    connect(m_yearCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BookingOverviewToolbar::onYearChanged);
}

void BookingOverviewToolbar::setYearComboVisible(bool on)
{
    // Remembered because fillYearCombo() decides from this flag whether the combo is shown after a
    // refill.
    m_yearComboVisible = on;
    m_yearCombo->setVisible(on);
}

QString BookingOverviewToolbar::searchText() const { return m_search->text(); }
// Acts like typing: if the text differs from the current one, textChanged fires and the info bar
// and both filter signals follow.
void BookingOverviewToolbar::setSearchText(const QString& text) { m_search->setText(text); }
void BookingOverviewToolbar::setSearchFocus() { m_search->setFocus(); }

void BookingOverviewToolbar::setFilterWidgetsEnabled(bool on)
{
    m_search->setEnabled(on);
    m_sortButton->setEnabled(on);
    m_filterButton->setEnabled(on);
}

void BookingOverviewToolbar::setCurrentTab(int index) { m_tabs->setCurrentIndex(index); }
int BookingOverviewToolbar::currentTab() const { return m_tabs->currentIndex(); }

// Used to set the order from code; changeSorting() does the same for a menu pick. The model is not
// touched directly but through sortingChanged, which is connected to sortingChangedForModel().
void BookingOverviewToolbar::setSorting(BookingOverviewFilterModel::Sort option, Qt::SortOrder order)
{
    m_sortOption = option;
    m_sortOrder = order;
    updateSortButton(option, order);
    emit sortingChanged(option, order);
}

// The flag is kept even when no current proxy is set, so the menu shows the right check mark.
// Unlike currentModel(), this does not fall back to proxyModel().
void BookingOverviewToolbar::setTrennung(bool on)
{
    m_getrennt = on;
    if (auto* m = qobject_cast<BookingOverviewFilterModel*>(BookingOverviewShared::instance()->currentProxyModel()))
        m->updateSorting(on);
}

// Takes 0 for used, 1 for unused and 2 for both. The model is set first because the tooltip and
// the info bar read the value back from it. filterChanged is not emitted here, in contrast to
// toggleFilter().
void BookingOverviewToolbar::setFilterType(int type)
{
    if (BookingOverviewFilterModel* m = currentModel())
        m->setAssignedFilter(type);
    updateFilterButtonTooltip();
    onUpdateFilterInfoWidget();
}

// Empties only the search text; the usage and account filters stay as they are and are reset by
// onCloseFilterInfoButton(). filterCleared goes out even if the field was already empty.
void BookingOverviewToolbar::clearFilter()
{
    m_search->clear();
    emit filterCleared();
}

// Composes the line from the search text and the two model filters, and hides the bar when none of
// them is active. Searching for Miete with usage filter 1 gives: Suchergebnisse für "Miete"
// (Filter aktiv: Nur nicht verwendete zeigen).
void BookingOverviewToolbar::onUpdateFilterInfoWidget()
{
    QString text;
    const QString search = m_search->text();
    if (!search.isEmpty())
        text = QStringLiteral("Suchergebnisse für \"") + search + QLatin1Char('"');
    BookingOverviewFilterModel* m = currentModel();
    const int assigned = m ? m->assignedFilter() : 2;
    const QString account = m ? m->accountFilter() : QString();
    // Usage filter 2 and an empty account mean that nothing is filtered out, so no filter note is
    // added.
    if (!(assigned == 2 && account.isEmpty())) {
        // Must be noted before the filter note is appended: afterwards the text is no longer
        // empty, and the closing bracket would appear without an opening one.
        const bool withSearch = !text.isEmpty();
        if (withSearch)
            text += QStringLiteral(" (");
        text += QStringLiteral("Filter aktiv: ");
        if (assigned != 2)
            text += assigned == 1 ? QStringLiteral("Nur nicht verwendete zeigen") : QStringLiteral("Nur verwendete zeigen");
        if (!account.isEmpty()) {
            // The model holds just the account's id; the name to show is looked up among the
            // active accounts.
            BookingAccounts accounts;
            for (const BookingAccount& a : BookingFactory::instance()->getActiveAccounts())
                accounts.addAccount(a);
            const BookingAccount a = accounts.accountByAccountId(account);
            // Capitalised only when it starts the note: for an account named Giro, usage filter 2
            // gives "Nur Giro zeigen", while 0 gives "Nur verwendete zeigen, nur Giro zeigen".
            if (a.isValid())
                text += (assigned == 2 ? QStringLiteral("Nur ") : QStringLiteral(", nur ")) + a.getAccountName()
                        + QStringLiteral(" zeigen");
        }
        if (withSearch)
            text += QLatin1Char(')');
    }
    m_filterInfoLabel->setText(text);
    m_filterInfo->setVisible(!text.isEmpty());
}

void BookingOverviewToolbar::updateFilterButtonTooltip()
{
    QString tip = QStringLiteral("<b>Aktueller Filter</b>");
    const BookingOverviewFilterModel* m = currentModel();
    // Without a model the tooltip describes the unfiltered state, 2. A value outside 0 to 2 leaves
    // just the heading.
    switch (m ? m->assignedFilter() : 2) {
    case 0:
        tip += QStringLiteral("<p>Nur verwendete</p>");
        break;
    case 1:
        tip += QStringLiteral("<p>Nur nicht verwendete</p>");
        break;
    case 2:
        tip += QStringLiteral("<p>Verwendete und nicht verwendete</p>");
        break;
    default:
        break;
    }
    m_filterButton->setToolTip(tip);
}

// Needs m_sortButton to exist. An option or order that sortEntry() does not know gives an empty
// icon name, and the button then shows no icon instead of a stale one.
void BookingOverviewToolbar::updateSortButton(BookingOverviewFilterModel::Sort option, Qt::SortOrder order)
{
    const QPair<QString, QString> entry = sortEntry(option, order);
    m_sortButton->setIcon(entry.first.isEmpty() ? QIcon() : Icon(entry.first));
    m_sortButton->setIconSize(QSize(16, 16));
    m_sortButton->setToolTip(QStringLiteral("<b>Aktuelle Sortierung</b><p>") + entry.second + QStringLiteral("</p>"));
}

// Resets everything the info bar reports: usage filter, account filter and search text.
void BookingOverviewToolbar::onCloseFilterInfoButton()
{
    // Reset before the search text, since clearing the text refreshes the info bar at once and
    // that refresh reads these values.
    if (BookingOverviewFilterModel* m = currentModel()) {
        m->setAssignedFilter(2);
        m->setAccountFilter(QString());
    }
    // Emitted explicitly because setText() on an already empty field sends no textChanged. If
    // there was a search text, filterChanged goes out a second time through the field's
    // connection.
    emit filterChanged();
    m_search->setText(QString());
    updateFilterButtonTooltip();
    onUpdateFilterInfoWidget();
}

// Works only as a slot of a menu entry, as the filter value comes from the sender's "filtertype"
// property; a direct call has no sender and returns at once.
void BookingOverviewToolbar::toggleFilter()
{
    const QObject* s = sender();
    if (!s)
        return;
    if (BookingOverviewFilterModel* m = currentModel())
        m->setAssignedFilter(s->property("filtertype").toInt());
    updateFilterButtonTooltip();
    onUpdateFilterInfoWidget();
    emit filterChanged();
}

void BookingOverviewToolbar::bookingAccounts()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // The entry for all accounts has no such property, so the invalid variant turns into an empty
    // string, which removes the account filter.
    if (BookingOverviewFilterModel* m = currentModel())
        m->setAccountFilter(action->property("BookingAccountID").toString());
    onUpdateFilterInfoWidget();
}

// Restores option and order from the ints that addSortAction() stored on the entry. The members
// are set before the signal goes out, so a listener asking sortOption() or sortOrder() gets the
// new values.
void BookingOverviewToolbar::changeSorting()
{
    const QObject* s = sender();
    if (!s)
        return;
    m_sortOption = BookingOverviewFilterModel::Sort(s->property("sort").toInt());
    m_sortOrder = Qt::SortOrder(s->property("sortorder").toInt());
    updateSortButton(m_sortOption, m_sortOrder);
    emit sortingChanged(m_sortOption, m_sortOrder);
}

// Menu counterpart of setTrennung(): the wanted state is the property stored by
// addTrennungAction(), not the entry's check mark.
void BookingOverviewToolbar::changeTrennung()
{
    const QObject* s = sender();
    if (!s)
        return;
    m_getrennt = s->property("getrennt").toBool();
    if (auto* m = qobject_cast<BookingOverviewFilterModel*>(BookingOverviewShared::instance()->currentProxyModel()))
        m->updateSorting(m_getrennt);
}

void BookingOverviewToolbar::sortingChangedForModel(BookingOverviewFilterModel::Sort p_sortoption, Qt::SortOrder p_sortorder)
{
    if (BookingOverviewFilterModel* m = currentModel())
        m->updateSorting(p_sortoption, p_sortorder);
}

void BookingOverviewToolbar::clearFilterButtonVisibility() { m_clearAction->setVisible(!m_search->text().isEmpty()); }

// Passes on the year from the item data, not the index. An index of -1 has no data and would be
// reported as year 0.
void BookingOverviewToolbar::onYearChanged(int p_index)
{
    emit yearChanged(m_yearCombo->itemData(p_index, Qt::UserRole).toInt());
}

// Blocks until the menu closes. The callers keep their menu on the stack, so the chosen entry is
// still alive when it is triggered here, and its slot has finished before the menu is destroyed.
void BookingOverviewToolbar::runMenu(QMenu* menu, QWidget* anchor)
{
    MenuHelper::setActionsIconVisible(menu);
    QAction* chosen = Menu::exec(*menu, anchor->mapToGlobal(anchor->rect().bottomLeft()));
    // The real menu triggers its entry itself; an answered one does not.
    if (chosen && QorServices::Interaction::hasHandler())
        chosen->trigger();
}

// Offers the three usage filters and, with more than one active account, a choice of account. A
// p_index of 1 shows the account entries disabled but leaves the usage filters available.
void BookingOverviewToolbar::showFilterMenu(int p_index)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BookingOverviewMenu2"));
    const int assigned = currentModel() ? currentModel()->assignedFilter() : 2;
    const QString account = currentModel() ? currentModel()->accountFilter() : QString();
    // The position in this list is the filter value itself, stored as "filtertype": 0 used, 1
    // unused, 2 both. Reordering the texts would change what each entry filters.
    const QStringList texts{QStringLiteral("Nur verwendete zeigen"), QStringLiteral("Nur nicht verwendete zeigen"),
                            QStringLiteral("Verwendete und nicht verwendete zeigen")};
    for (int t = 0; t < texts.size(); ++t) {
        QAction* a = menu.addAction(texts.at(t));
        a->setCheckable(true);
        a->setProperty("filtertype", t);
        a->setChecked(t == assigned);
        // The active filter's entry gets no slot, so picking it again neither sets the model nor
        // emits filterChanged.
        if (t != assigned)
            connect(a, &QAction::triggered, this, &BookingOverviewToolbar::toggleFilter);
    }
    BookingFactory* factory = BookingFactory::instance();
    // With a single account there is nothing to narrow down, so the whole section is left out.
    if (factory->countActiveAccounts() > 1) {
        menu.addSeparator();
        QAction* all = menu.addAction(QStringLiteral("Alle Konten"));
        all->setCheckable(true);
        all->setChecked(account.isEmpty());
        all->setEnabled(p_index != 1);
        connect(all, &QAction::triggered, this, &BookingOverviewToolbar::bookingAccounts);
        BookingAccounts accounts;
        for (const BookingAccount& acc : factory->getActiveAccounts())
            accounts.addAccount(acc);
        const QVector<BookingAccount> list = accounts.getAllAccounts(false);
        for (const BookingAccount& acc : list) {
            QString text = QStringLiteral("Nur ") + acc.getAccountName();
            // If the lookup for this name yields more than one account, the text alone would not
            // tell the entries apart, so the account's getKonto() value is added in brackets.
            if (BookingHelper::getBookingAccountByKonto(accounts, acc.getAccountName()).countAccounts() > 1)
                text += QStringLiteral(" (") + acc.getKonto() + QLatin1Char(')');
            QAction* a = menu.addAction(text);
            a->setCheckable(true);
            a->setChecked(acc.getAccountID() == account);
            a->setProperty("BookingAccountID", acc.getAccountID());
            a->setEnabled(p_index != 1);
            connect(a, &QAction::triggered, this, &BookingOverviewToolbar::bookingAccounts);
        }
    }
    runMenu(&menu, m_filterButton);
}

// Adds one of two opposite entries; the one equal to m_getrennt is checked. The state is stored as
// a property so that changeTrennung() can serve both.
void BookingOverviewToolbar::addTrennungAction(QMenu* menu, bool getrennt, bool enabled)
{
    const QPair<QString, QString> e = trennungEntry(getrennt);
    QAction* a = menu->addAction(Icon(e.first), e.second);
    a->setCheckable(true);
    a->setChecked(getrennt == m_getrennt);
    a->setProperty("getrennt", getrennt);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, &BookingOverviewToolbar::changeTrennung);
}

// Stores option and order as ints for changeSorting() to read back. Exactly the entry that matches
// both members is checked, so Date descending does not also mark Date ascending.
void BookingOverviewToolbar::addSortAction(QMenu* menu, int option, Qt::SortOrder order)
{
    const QPair<QString, QString> e = sortEntry(option, order);
    QAction* a = menu->addAction(Icon(e.first), e.second);
    a->setCheckable(true);
    a->setProperty("sort", option);
    a->setProperty("sortorder", int(order));
    a->setChecked(option == m_sortOption && order == m_sortOrder);
    connect(a, &QAction::triggered, this, &BookingOverviewToolbar::changeSorting);
}

void BookingOverviewToolbar::showSortMenu(bool p_enabletrennung)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BookingOverviewMenu1"));
    // Grouping concerns receipts and bookings side by side, so its entries appear only when both
    // services are active; p_enabletrennung can still grey them out.
    if (bankingActive() && boxActive()) {
        addTrennungAction(&menu, false, p_enabletrennung);
        addTrennungAction(&menu, true, p_enabletrennung);
        menu.addSeparator();
    }
    const int options[] = {BookingOverviewFilterModel::Date, BookingOverviewFilterModel::Person,
                           BookingOverviewFilterModel::Amount, BookingOverviewFilterModel::CategoryName};
    // Each option gives an ascending and a descending entry, eight in all, with a separator
    // between the pairs but none before the first.
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            menu.addSeparator();
        addSortAction(&menu, options[i], Qt::AscendingOrder);
        addSortAction(&menu, options[i], Qt::DescendingOrder);
    }
    // Makes the first sort entry the active one. Grouping entries carry "getrennt" but no "sort"
    // property, so they are skipped, and Date ascending is highlighted whether or not they are
    // present.
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && a->property("sort").isValid()) {
            menu.setActiveAction(a);
            break;
        }
    runMenu(&menu, m_sortButton);
}

// With receipts alone there is only one thing to set up, so the request goes out at once. With
// banking active a menu offers the services that are on, plus the feedback switch while the user
// is logged in to the cloud.
void BookingOverviewToolbar::onBankingSetupRequest()
{
    const bool box = boxActive();
    const bool banking = bankingActive();
    if (box && !banking) {
        emit showBankingSetupRequest(BoxItem::Receipt);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("BookingOverviewMenu1"));
    if (box) {
        QAction* a = menu.addAction(Icon(QStringLiteral("BELEGEVERWALTEN")),
                                    rs_replaceMacroText(QStringLiteral("$TR(ORVIKBOX) bearbeiten")));
        connect(a, &QAction::triggered, this, [this] { emit showBankingSetupRequest(BoxItem::Receipt); });
    }
    if (banking) {
        if (box)
            menu.addSeparator();
        QAction* a = menu.addAction(Icon(QStringLiteral("BUCHUNGENVERWALTEN")),
                                    rs_replaceMacroText(QStringLiteral("$TR(ORVIKBANKING) bearbeiten")));
        connect(a, &QAction::triggered, this, [this] { emit showBankingSetupRequest(BoxItem::Booking); });
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        if (cloud->isLoggedIn()) {
            const bool agreed = cloud->getDesLernfeedbackStatus() == QLatin1String("AGREED");
            // The doubled ampersand shows as a single one; in a menu text a lone ampersand would
            // mark a shortcut key. The entry names the change it makes, so it says "deaktivieren"
            // while the status is AGREED.
            QAction* l = menu.addAction(Icon(QStringLiteral("ANALYSEUNDVERBESSERN")),
                                        agreed ? QStringLiteral("Analyse && Verbesserungen deaktivieren")
                                               : QStringLiteral("Analyse && Verbesserungen aktivieren"));
            connect(l, &QAction::triggered, this, &BookingOverviewToolbar::toogleDesLernfeedbackRequest);
        }
    }
    // The menu is run only if a widget sent the signal that led here. The toolbar itself counts,
    // so its own clickBankingSetupRequest qualifies; a direct call shows no menu.
    if (qobject_cast<QWidget*>(sender()))
        runMenu(&menu, m_sortButton);
}

void BookingOverviewToolbar::showScanAppFlyout()
{
    auto* content = new QFrame;
    const QScreen* screen = this->screen();
    // Keeps the flyout within the screen's usable height less 175 pixels. If no screen is known,
    // 900 is assumed, which gives a limit of 725.
    content->setMaximumHeight((screen ? screen->availableGeometry().height() : 900) - 175);
    content->setFixedWidth(700);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(15, 15, 15, 15);
    auto image = [content](const char* name) { return new ImageContainer(QLatin1String(name), QSize(-1, -1), content); };
    // The grid has five rows and four columns: corner pictures sit in the outer columns of the
    // first and last row, and the content spans the two middle columns, which take the spare
    // width.
    grid->addWidget(image("pixmap:ECKELINKSOBEN"), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(image("pixmap:ORVIKSCAN_LOGO"), 0, 1, 1, 2, Qt::AlignHCenter | Qt::AlignBottom);
    grid->addWidget(image("pixmap:ECKERECHTSOBEN"), 0, 3, Qt::AlignRight | Qt::AlignTop);
    auto* title = new Label(rs_replaceMacroText(QStringLiteral("<b>Smartphone-App jetzt kostenlos laden</b>")), content);
    title->setTextFormat(Qt::RichText);
    grid->addWidget(title, 1, 1, 1, 2, Qt::AlignCenter);
    // In the app store edition the iOS picture is used and the Play Store button is left out;
    // otherwise both stores are offered.
    const bool notAppStore = global::programIsNotAppStore();
    grid->addWidget(image(notAppStore ? "pixmap:SMARTPHONE_QR" : "pixmap:SMARTPHONE_QR_IOS"), 2, 0, 1, 4, Qt::AlignCenter);
    auto* stores = new QHBoxLayout;
    stores->setContentsMargins(0, 0, 0, 10);
    stores->addStretch(1);
    auto storeButton = [content](const char* icon) {
        auto* b = new Button(content);
        b->setProperty("buttonStyle", 28);
        b->setIcon(Icon(QLatin1String(icon)));
        b->setIconSize(QSize(150, 44));
        b->setFixedSize(150, 44);
        return b;
    };
    if (notAppStore) {
        Button* play = storeButton("pixmap:PLAYSTORE_WHITE");
        play->setObjectName(QStringLiteral("PlayStoreButton"));
        connect(play, &QPushButton::clicked, this, &BookingOverviewToolbar::goToPlayStore);
        stores->addWidget(play);
        stores->addSpacing(170);
    }
    Button* app = storeButton("pixmap:APPSTORE_WHITE");
    app->setObjectName(QStringLiteral("AppStoreButton"));
    connect(app, &QPushButton::clicked, this, &BookingOverviewToolbar::goToAppStore);
    stores->addWidget(app);
    stores->addStretch(1);
    grid->addLayout(stores, 3, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(image("pixmap:ECKELINKSUNTEN"), 4, 0, Qt::AlignLeft | Qt::AlignBottom);
    QString bullets = QStringLiteral("<ul>")
                      + QStringLiteral("<li>Belege einfach fotografieren - und automatisch in Ihrer $TR(ORVIKBOX) speichern</li>")
                      + QStringLiteral("<li>Sammelt Belege übers ganze Jahr - so ist für Ihre Steuererklärung alles vorbereitet</li>")
                      + QStringLiteral("<li>Sie haben den Überblick - Jederzeit und überall</li>") + QStringLiteral("</ul><br>");
    // Rewrites the list before the macros are replaced, so it works on just the markup put
    // together above.
    StringHelper::replaceListToTable(bullets);
    grid->addWidget(new Label(rs_replaceMacroText(bullets), content), 4, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(image("pixmap:ECKERECHTSUNTEN"), 4, 3, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // Points at the scan button if there is one, otherwise at the toolbar itself, so the position
    // can be computed in either case.
    QWidget* anchor = m_scanAppButton ? static_cast<QWidget*>(m_scanAppButton) : this;
    auto* flyout = new Flyout(anchor, anchor->mapToGlobal(anchor->rect().center()), Qt::WindowFlags(), this);
    flyout->setObjectName(QStringLiteral("ScanAppFlyout"));
    flyout->setContent(content);
    flyout->setPointerPosition(0x21);
    // The flyout frees itself on closing, so no pointer to it is kept and each call builds a new
    // one.
    flyout->setAttribute(Qt::WA_DeleteOnClose);
    flyout->show();
}

// The link is taken from a text macro that must be replaced before it is passed on, as the link
// action would otherwise get the raw placeholder; goToAppStore() does the same.
void BookingOverviewToolbar::goToPlayStore()
{
    rsLinkAction::getSingleInstanz()->doLinkAction(rs_replaceMacroText(QStringLiteral("$TR(GOLINK_BOXANDROIDAPP)")));
}

void BookingOverviewToolbar::goToAppStore()
{
    rsLinkAction::getSingleInstanz()->doLinkAction(rs_replaceMacroText(QStringLiteral("$TR(GOLINK_BOXIOSAPP)")));
}

} // namespace QOR
