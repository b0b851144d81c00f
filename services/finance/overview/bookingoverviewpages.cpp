/*
 * Assembles two overview pages, each a splitter with the category navigation on the left and a
 * bookings panel on the right. The base class creates the navigation on first need, and the model
 * given at that moment stays in use. A category chosen in the navigation reaches the panel through
 * newSelection, while the panel's own signals are passed on as signals of the page. The combined
 * page takes the navigation's default model, whereas the bookings page builds and filters its own
 * before the navigation is created.
 */
#include "bookingoverviewpages.h"
#include "bookingoverviewbookings.h"
#include "bookingoverviewfiltermodel.h"
#include "bookingoverviewmodel.h"
#include "bookingoverviewnavigation.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include <QSplitter>
#include <QVBoxLayout>

namespace QOR {

namespace {
// Gives the page its layout but does not add the splitter to it. placeInSplitter does that later
// through page->layout(), which would be null if this had not run first.
QSplitter* pageSplitter(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return new QSplitter(page);
}

BookingOverviewBookings* panel(BookingOverviewFilterModel* model, QWidget* page)
{
    auto* p = new BookingOverviewBookings(model, page);
    p->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Together with the navigation's minimum of 275 this makes 1000 pixels plus the splitter
    // handle, as neither side can be collapsed.
    p->setMinimumWidth(725);
    return p;
}

void placeInSplitter(QWidget* page, QSplitter* splitter, QWidget* navigation, QWidget* content)
{
    splitter->insertWidget(0, navigation);
    splitter->insertWidget(1, content);
    // Collapsibility and stretch are set by index, so both widgets must have been inserted before.
    // With factors 0 and 1, widening the page by 200 pixels gives the gain to the content and
    // leaves the navigation's width alone.
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    page->layout()->addWidget(splitter);
}

void refreshPanel(BookingOverviewBookings* bookings, BookingOverviewNavigation* navigation)
{
    if (!bookings)
        return;
    bookings->selectFirstCategory();
    // The index is read after selectFirstCategory has run. It can be invalid when the tree has no
    // current row.
    emit bookings->newSelection(navigation->currentIndex());
}

// A list of another length is ignored and the present sizes stay. With a count of 2, an empty list
// does nothing and 300, 900 is applied.
void applySizes(QSplitter* splitter, const QList<int>& sizes, int count)
{
    if (sizes.size() == count)
        splitter->setSizes(sizes);
}
} // namespace

void BookingOverviewPageBase::createNavigation(BookingOverviewFilterModel* model)
{
    // The model counts only on the first call. Later calls keep the existing navigation and merely
    // set its size limits again.
    if (!m_navigation)
        m_navigation = new BookingOverviewNavigation(model, this);
    m_navigation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_navigation->setMinimumWidth(275);
}

// Never answers null, so the forwarding methods below need no check. Calling it before
// createNavigation fixes the page to the default model.
BookingOverviewNavigation* BookingOverviewPageBase::navigation()
{
    if (!m_navigation)
        createNavigation(nullptr);
    return m_navigation;
}

void BookingOverviewPageBase::setHeaderText(const QString& text) { navigation()->setHeaderText(text); }
void BookingOverviewPageBase::setHeaderIcon(const QString& iconName) { navigation()->setHeaderIcon(iconName); }
void BookingOverviewPageBase::restoreSelection() { navigation()->restoreSelection(); }

BookingsAndDocumentsPage::BookingsAndDocumentsPage(QWidget* parent) : BookingOverviewPageBase(parent)
{
    m_splitter = pageSplitter(this);
    createNavigation(nullptr);
    BookingOverviewNavigation* nav = navigation();
    // The navigation's model can be null if the shared proxy is of another type.
    if (BookingOverviewFilterModel* m = nav->model()) {
        m->setAllBookingsTitle(QStringLiteral("Alle Belege und Buchungen"));
        m->setAllBookingsIcon(QStringLiteral("pixmap:BELEGEBUCHUNGEN_GREY_16"));
    }
    nav->setAddButtonVisible(true);
    m_bookings = panel(nullptr, this);
    connect(m_bookings, &BookingOverviewBookings::onCategoryChange, this, &BookingsAndDocumentsPage::categoryChanged);
    connect(nav, &BookingOverviewNavigation::newSelection, m_bookings, &BookingOverviewBookings::newSelection);
    connect(m_bookings, &BookingOverviewBookings::onClose, this, &BookingsAndDocumentsPage::onClose);
    connect(m_bookings, &BookingOverviewBookings::onRebuild, this, &BookingsAndDocumentsPage::onRebuild);
    connect(m_bookings, &BookingOverviewBookings::onChangeChecked, this, &BookingsAndDocumentsPage::onChangeChecked);
    // nav is the context object, so the connection ends with it and the lambda cannot run on a
    // deleted navigation. An empty list, from a refused login or a dialog without uploads,
    // triggers no synchronisation.
    connect(nav, &BookingOverviewNavigation::belegHinzufuegen, nav, [nav, this] {
        // A new receipt appears once it is downloaded: ask for the synchronisation.
        if (!nav->slotBelegHinzufuegen().isEmpty())
            emit synchronizeRequestAfterUpload();
    });
    connect(nav, &BookingOverviewNavigation::synchronizeRequestAfterUpload, this,
            &BookingsAndDocumentsPage::synchronizeRequestAfterUpload);
    placeInSplitter(this, m_splitter, nav, m_bookings);
}

BookingsAndDocumentsPage::~BookingsAndDocumentsPage() = default;

bool BookingsAndDocumentsPage::hasBookingsAndReceipts() const
{
    // Without a panel the answer is true, so a caller does not take the page for empty.
    return m_bookings ? m_bookings->hasBookingsAndReceipts() : true;
}

void BookingsAndDocumentsPage::refresh() { refreshPanel(m_bookings, navigation()); }
void BookingsAndDocumentsPage::setSplitterSizes(const QList<int>& sizes) { applySizes(m_splitter, sizes, 2); }
QList<int> BookingsAndDocumentsPage::splitterSizes() const { return m_splitter->sizes(); }

BookingsPage::BookingsPage(QWidget* parent) : BookingOverviewPageBase(parent)
{
    m_splitter = pageSplitter(this);
    auto* filter = new BookingOverviewFilterModel(this);
    // Filter and source are set before createNavigation, because the navigation's constructor
    // already walks the model's rows to expand and hide them.
    filter->setEntryTypeFilter(BookingOverviewStatics::Bookings);
    filter->setSourceModel(BookingOverviewShared::instance()->initialModel());
    // Must precede the first call of navigation(), which would otherwise create one on the shared
    // model and leave this filter to the panel alone.
    createNavigation(filter);
    BookingOverviewNavigation* nav = navigation();
    m_bookings = panel(filter, this);
    connect(m_bookings, &BookingOverviewBookings::onCategoryChange, this, &BookingsPage::categoryChanged);
    connect(nav, &BookingOverviewNavigation::newSelection, m_bookings, &BookingOverviewBookings::newSelection);
    connect(m_bookings, &BookingOverviewBookings::onClose, this, &BookingsPage::onClose);
    placeInSplitter(this, m_splitter, nav, m_bookings);
    // Comes after the connections, so that a newSelection raised by restoring the category reaches
    // the panel.
    restoreSelection();
}

BookingsPage::~BookingsPage() = default;

void BookingsPage::refresh() { refreshPanel(m_bookings, navigation()); }
void BookingsPage::setSplitterSizes(const QList<int>& sizes) { applySizes(m_splitter, sizes, 2); }
QList<int> BookingsPage::splitterSizes() const { return m_splitter->sizes(); }

} // namespace QOR
