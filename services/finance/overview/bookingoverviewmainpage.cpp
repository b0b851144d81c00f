#include "bookingoverviewmainpage.h"
#include "bookingoverviewdocumentspage.h"
#include "bookingoverviewmodel.h"
#include "bookingoverviewnavigation.h"
#include "bookingoverviewpages.h"
#include "bookingoverviewtoolbar.h"
#include "QorSdkGui/flyout.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/bookings/bookingoverviewdialogresult.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/waitcursor.h"
#include <QHash>
#include <QSlider>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace QOR {

namespace {
BookingPlugin* plugin() { return BookingFactory::instance()->getPlugin(BookingPluginType::Orvik); }
int taxYear() { return global::GetGlobal()->getVezavejahr_4(0); }

// Every category of the tree by id; the first one met depth first wins.
void indexCategories(const QVector<BookingTaxCategory>& tree, QHash<QString, BookingTaxCategory>& out)
{
    for (const BookingTaxCategory& c : tree)
        if (!out.contains(c.getId()))
            out.insert(c.getId(), c);
    for (const BookingTaxCategory& c : tree)
        indexCategories(c.getSubCategories(), out);
}

// Progress of the construction, stepped only when the page started the bar itself.
struct BuildProgress
{
    BuildProgress() : own(!rsMainProgressBar::isVisible())
    {
        if (own)
            rsMainProgressBar::start(QStringLiteral("Übersicht erstellen . . ."), 0, 6, true, true);
    }
    ~BuildProgress()
    {
        if (own)
            rsMainProgressBar::close();
    }
    void step()
    {
        if (own)
            rsMainProgressBar::step(1);
    }
    bool own;
};
} // namespace

QList<ItemData> BookingOverviewMainpage::modelRecords(const QVector<BookingTaxCategory>& categories, int year,
                                                      bool noService)
{
    const QList<BoxItem> items =
        noService ? BookingFactory::instance()->getBoxItems(false) : BoxItemYearContainer::instance()->get(year);
    // Top level first, then depth first below each category: the first hit wins.
    QHash<QString, BookingTaxCategory> byId;
    for (const BookingTaxCategory& c : categories)
        if (!byId.contains(c.getId()))
            byId.insert(c.getId(), c);
    for (const BookingTaxCategory& c : categories) {
        QHash<QString, BookingTaxCategory> below;
        indexCategories(c.getSubCategories(), below);
        for (auto it = below.constBegin(); it != below.constEnd(); ++it)
            if (!byId.contains(it.key()))
                byId.insert(it.key(), it.value());
    }
    QList<ItemData> records;
    records.reserve(items.size());
    // An entry whose category the tree does not know is shown under "Ohne Kategorie" (the model
    // puts it there), never left out; the log names each unknown category once.
    QHash<QString, int> unknown;
    const BookingTaxCategory uncategorised =
        byId.value(BoxItem::TaxCategory_Unkategorisiert,
                   BookingTaxCategory(BoxItem::TaxCategory_Unkategorisiert, QStringLiteral("Ohne Kategorie"), 0));
    for (const BoxItem& item : items) {
        const auto found = byId.constFind(item.getCategory());
        if (found == byId.constEnd()) {
            ++unknown[item.getCategory()];
            records << ItemData(ItemData::BookingData, item, uncategorised);
            continue;
        }
        records << ItemData(ItemData::BookingData, item, found.value());
    }
    for (auto it = unknown.constBegin(); it != unknown.constEnd(); ++it)
        rs_logWarning(QStringLiteral("Buchungsübersicht: Kategorie %1 unbekannt, %2 Einträge unter „Ohne Kategorie“")
                          .arg(it.key())
                          .arg(it.value()));
    return records;
}

BookingOverviewMainpage::BookingOverviewMainpage(int year, QWidget* parent) : QWidget(parent), m_year(year)
{
    BuildProgress progress;
    BookingPlugin* p = plugin();
    m_noService = !(rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv() || (p && p->countAccounts() > 0));
    if (m_noService)
        m_year = -1;
    chooseYear(BoxItem::All);

    const QVector<BookingTaxCategory> categories = p ? p->getCategories(false, false) : QVector<BookingTaxCategory>();
    auto* model = new BookingOverviewModel(modelRecords(categories, m_year, m_noService), categories, this);
    connect(model, &BookingOverviewModel::dataChangedBooking, this, &BookingOverviewMainpage::slotBookingChanged);
    auto* filter = new BookingOverviewFilterModel(model);
    filter->setSourceModel(model);
    BookingOverviewShared* shared = BookingOverviewShared::instance();
    shared->setCategoryTree(categories);
    shared->setInitialModel(model);
    shared->setProxyModel(filter);
    shared->setCurrentProxyModel(filter);
    m_freshModelYear = m_year;
    progress.step();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new BookingOverviewToolbar(this);
    connect(m_toolbar, &BookingOverviewToolbar::showBankingSetupRequest, this, &BookingOverviewMainpage::showBankingSetupRequest);
    connect(m_toolbar, &BookingOverviewToolbar::clickBankingSetupRequest, this, &BookingOverviewMainpage::onBankingSetupRequest);
    connect(m_toolbar, &BookingOverviewToolbar::toogleDesLernfeedbackRequest, this,
            &BookingOverviewMainpage::toogleDesLernfeedbackRequest);
    connect(m_toolbar, &BookingOverviewToolbar::synchronizeRequest, this, &BookingOverviewMainpage::slotSynchronizeRequest);
    connect(m_toolbar, &BookingOverviewToolbar::textFilterChanged, this, &BookingOverviewMainpage::onTextFilterChanged);
    connect(m_toolbar, &BookingOverviewToolbar::filterCleared, this, &BookingOverviewMainpage::onFilterCleared);
    connect(m_toolbar, &BookingOverviewToolbar::currentTabChanged, this, &BookingOverviewMainpage::currentTabChanged);
    connect(m_toolbar, &BookingOverviewToolbar::clickFilterButton, this, &BookingOverviewMainpage::onFilterButton);
    connect(m_toolbar, &BookingOverviewToolbar::clickSortButton, this, &BookingOverviewMainpage::onSortButton);
    if (m_noService) {
        m_toolbar->setYearComboVisible(false);
    } else {
        m_toolbar->fillYearCombo(BoxItem::All, m_year);
        connect(m_toolbar, &BookingOverviewToolbar::yearChanged, this, &BookingOverviewMainpage::slotYearChanged);
    }
    layout->addWidget(m_toolbar);
    progress.step();

    m_stack = new QStackedWidget(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_combined = new BookingsAndDocumentsPage(m_stack);
    m_combined->setHeaderText(shared->categoryTreeViewTitle(BookingOverviewStatics::CombinedView));
    m_combined->setHeaderIcon(shared->categoryTreeViewTitleIcon(BookingOverviewStatics::CombinedView));
    m_combined->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_combined, &BookingsAndDocumentsPage::onClose, this, &BookingOverviewMainpage::onClose);
    connect(m_combined, &BookingsAndDocumentsPage::categoryChanged, this, &BookingOverviewMainpage::onCategoryChange);
    connect(m_combined, &BookingsAndDocumentsPage::onRebuild, this, &BookingOverviewMainpage::synchronizeRequest);
    connect(m_combined, &BookingsAndDocumentsPage::synchronizeRequestAfterUpload, this,
            &BookingOverviewMainpage::synchronizeRequest);
    connect(m_combined, &BookingsAndDocumentsPage::onChangeChecked, this, &BookingOverviewMainpage::onRebuild);
    m_stack->addWidget(m_combined);
    progress.step();

    m_documents = new DocumentsPage(m_year, m_stack);
    m_documents->setHeaderText(shared->categoryTreeViewTitle(BookingOverviewStatics::DocumentsView));
    m_documents->setHeaderIcon(shared->categoryTreeViewTitleIcon(BookingOverviewStatics::DocumentsView));
    connect(m_documents, &DocumentsPage::onCategoryChange, this, &BookingOverviewMainpage::onCategoryChange);
    connect(m_documents, &DocumentsPage::onBookingChanged, this, &BookingOverviewMainpage::onBookingChanged);
    connect(m_documents, &DocumentsPage::onBookingSelected, this, &BookingOverviewMainpage::slotBookingSelected);
    connect(m_documents, &DocumentsPage::onRebuild, this, &BookingOverviewMainpage::synchronizeRequest);
    connect(m_documents, &DocumentsPage::synchronizeRequestAfterUpload, this, &BookingOverviewMainpage::synchronizeRequest);
    connect(m_documents, &DocumentsPage::onCloseWithBooking, this, &BookingOverviewMainpage::onClose);
    connect(m_documents, &DocumentsPage::onClose, this, &BookingOverviewMainpage::onCloseDialog);
    connect(m_documents, &DocumentsPage::onChangeChecked, this, &BookingOverviewMainpage::onRebuild);
    m_documents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_documents->setEmpty(receiptsEmpty());
    m_stack->addWidget(m_documents);
    progress.step();

    m_bookings = new BookingsPage(m_stack);
    m_bookings->setHeaderText(shared->categoryTreeViewTitle(BookingOverviewStatics::BookingsView));
    m_bookings->setHeaderIcon(shared->categoryTreeViewTitleIcon(BookingOverviewStatics::BookingsView));
    m_bookings->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_bookings, &BookingsPage::onClose, this, &BookingOverviewMainpage::onClose);
    connect(m_bookings, &BookingsPage::categoryChanged, this, &BookingOverviewMainpage::onCategoryChange);
    m_stack->addWidget(m_bookings);
    progress.step();
    layout->addWidget(m_stack);

    const bool banking = BookingOverviewShared::serviceActive(BoxItem::Booking);
    const bool box = BookingOverviewShared::serviceActive(BoxItem::Receipt);
    int first = 0;
    if (box && !banking) {
        first = 1;
        m_documents->restoreSelection();
        m_toolbar->setFilterWidgetsEnabled(!receiptsEmpty());
    } else if (!box) {
        first = 2;
        m_bookings->restoreSelection();
    } else {
        m_combined->restoreSelection();
    }
    m_stack->setCurrentIndex(first);
    m_toolbar->setCurrentTab(first);
    makeCurrent(first);
    m_freshModelYear = -2;
    progress.step();
}

BookingOverviewMainpage::~BookingOverviewMainpage() = default;

bool BookingOverviewMainpage::receiptsEmpty() const { return BoxItemYearContainer::instance()->isEmpty(BoxItem::Receipt); }

BookingOverviewFilterModel* BookingOverviewMainpage::currentFilter() const
{
    return qobject_cast<BookingOverviewFilterModel*>(BookingOverviewShared::instance()->currentProxyModel());
}

void BookingOverviewMainpage::chooseYear(BoxItem::Type type)
{
    if (m_noService)
        return;
    const BoxItemYearContainer* years = BoxItemYearContainer::instance();
    const int tax = taxYear();
    auto empty = [&](int y) { return years->isEmpty(y, type, y == tax); };
    if (!empty(m_year))
        return;
    if (!empty(tax)) {
        m_year = tax;
        return;
    }
    for (int y = BoxItemYearContainer::maxYear(); y >= BoxItemYearContainer::minYear(); --y)
        if (!empty(y)) {
            m_year = y;
            return;
        }
}

void BookingOverviewMainpage::makeCurrent(int index)
{
    if (index < 0)
        return;
    auto* page = dynamic_cast<BookingOverviewPageBase*>(m_stack->widget(index));
    if (page && page->existingNavigation())
        BookingOverviewShared::instance()->setCurrentProxyModel(page->existingNavigation()->model());
}

bool BookingOverviewMainpage::canClose() const
{
    return !(m_stack->currentWidget() == m_documents && !m_documents->closeEditMode());
}

void BookingOverviewMainpage::applySettings(const BookingOverviewSettings& settings)
{
    m_combined->setSplitterSizes(settings.bookingsAndDocuments);
    m_bookings->setSplitterSizes(settings.bookings);
    m_documents->setSplitterSizes(settings.documents);
}

BookingOverviewSettings BookingOverviewMainpage::settings() const
{
    BookingOverviewSettings s;
    s.bookingsAndDocuments = m_combined->splitterSizes();
    s.bookings = m_bookings->splitterSizes();
    s.documents = m_documents->splitterSizes();
    return s;
}

QWidget* BookingOverviewMainpage::zoomSlider() const { return m_documents ? m_documents->zoomSlider() : nullptr; }

int BookingOverviewMainpage::currentTab() const { return m_stack->currentIndex(); }
QString BookingOverviewMainpage::searchText() const { return m_toolbar->searchText(); }
Qt::SortOrder BookingOverviewMainpage::sortOrder() const { return m_toolbar->sortOrder(); }
BookingOverviewFilterModel::Sort BookingOverviewMainpage::sortOption() const { return m_toolbar->sortOption(); }
bool BookingOverviewMainpage::getrennt() const { return m_toolbar->getrennt(); }
void BookingOverviewMainpage::setCurrentTab(int index) { m_toolbar->setCurrentTab(index); }
void BookingOverviewMainpage::setSearchText(const QString& text) { m_toolbar->setSearchText(text); }
void BookingOverviewMainpage::setFilterType(int type) { m_toolbar->setFilterType(type); }
void BookingOverviewMainpage::setSorting(BookingOverviewFilterModel::Sort option, Qt::SortOrder order)
{
    m_toolbar->setSorting(option, order);
}
void BookingOverviewMainpage::setTrennung(bool on) { m_toolbar->setTrennung(on); }

void BookingOverviewMainpage::updateModel(int p_index)
{
    if (p_index < 0)
        p_index = m_stack->currentIndex();
    const BoxItem::Type type = p_index == 1 ? BoxItem::Receipt : p_index == 2 ? BoxItem::Booking : BoxItem::All;
    if (!m_noService) {
        chooseYear(type);
        m_documents->setYear(m_year);
        m_documents->setEmpty(receiptsEmpty());
        m_toolbar->fillYearCombo(type, m_year);
    }
    BookingOverviewFilterModel* filter = currentFilter();
    if (filter) {
        if (auto* model = qobject_cast<BookingOverviewModel*>(filter->sourceModel())) {
            BookingPlugin* p = plugin();
            const QVector<BookingTaxCategory> categories =
                p ? p->getCategories(false, false) : QVector<BookingTaxCategory>();
            // The navigations expanded the fresh model when they were made.
            if (m_freshModelYear != m_year) {
                model->updateModel(modelRecords(categories, m_year, m_noService), categories);
                for (BookingOverviewPageBase* page :
                     std::initializer_list<BookingOverviewPageBase*>{m_combined, m_documents, m_bookings})
                    if (page->existingNavigation())
                        page->existingNavigation()->expandCategories();
            }
            m_freshModelYear = -2;
            if (auto* page = dynamic_cast<BookingOverviewPageBase*>(m_stack->widget(p_index)))
                page->restoreSelection();
        }
    }
    const bool documentsWithReceipts = p_index == 1 && !receiptsEmpty();
    if (m_zoomSlider)
        m_zoomSlider->setVisible(documentsWithReceipts);
    if (m_dialogsButton)
        m_dialogsButton->setVisible(documentsWithReceipts);
    m_toolbar->setFilterWidgetsEnabled(!(p_index == 1 && receiptsEmpty()));
}

void BookingOverviewMainpage::currentTabChanged(int p_index)
{
    if (!canClose()) {
        disconnect(m_toolbar, &BookingOverviewToolbar::currentTabChanged, this, &BookingOverviewMainpage::currentTabChanged);
        m_toolbar->setCurrentTab(m_stack->currentIndex());
        connect(m_toolbar, &BookingOverviewToolbar::currentTabChanged, this, &BookingOverviewMainpage::currentTabChanged);
        return;
    }
    QorServices::WaitCursor wait;
    BookingOverviewFilterModel* old = currentFilter();
    const BookingOverviewFilterModel::Sort option = old ? old->sortingOption() : BookingOverviewFilterModel::Date;
    const Qt::SortOrder order = old ? old->sortingOrder() : Qt::AscendingOrder;
    const int assigned = old ? old->assignedFilter() : 2;
    const QString account = old ? old->accountFilter() : QString();
    const bool separated = old ? old->boxBankingGetrennt() : false;
    makeCurrent(p_index);
    if (BookingOverviewFilterModel* now = currentFilter()) {
        now->updateSorting(option, order);
        now->setAssignedFilter(assigned);
        now->setAccountFilter(account);
        now->updateSorting(separated);
    }
    updateModel(p_index);
    m_toolbar->clearFilter();
    if (p_index == 0)
        m_combined->refresh();
    else if (p_index == 2)
        m_bookings->refresh();
    if (auto* page = dynamic_cast<BookingOverviewPageBase*>(m_stack->widget(p_index)))
        if (page->existingNavigation())
            page->existingNavigation()->hideAllMyBookings();
    m_stack->setCurrentIndex(p_index);
}

void BookingOverviewMainpage::slotYearChanged(int p_year)
{
    if (m_noService)
        return;
    if (!canClose()) {
        m_toolbar->setYear(m_year);
        return;
    }
    m_year = p_year;
    m_documents->setYear(p_year);
    updateModel(-1);
    emit yearChanged(p_year);
}

void BookingOverviewMainpage::onTextFilterChanged(QString p_newtext)
{
    if (!canClose())
        return;
    if (BookingOverviewFilterModel* f = currentFilter())
        f->updateTextFilter(p_newtext);
}

void BookingOverviewMainpage::onFilterCleared()
{
    if (!canClose())
        return;
    if (BookingOverviewFilterModel* f = currentFilter())
        f->setFilterFixedString(QString());
}

void BookingOverviewMainpage::onFilterButton()
{
    if (canClose())
        m_toolbar->showFilterMenu(m_stack->currentIndex());
}

void BookingOverviewMainpage::onSortButton()
{
    if (canClose())
        m_toolbar->showSortMenu(m_stack->currentIndex() == 0 && m_combined->hasBookingsAndReceipts());
}

void BookingOverviewMainpage::onBankingSetupRequest()
{
    if (canClose())
        m_toolbar->onBankingSetupRequest();
}

void BookingOverviewMainpage::slotSynchronizeRequest()
{
    if (m_stack->currentWidget() != m_documents || m_documents->closeEditMode())
        emit synchronizeRequest();
}

void BookingOverviewMainpage::slotBookingChanged(QOR::BoxItem p_booking) { emit onBookingChanged({p_booking}); }

void BookingOverviewMainpage::slotBookingSelected(QOR::BoxItem p_boxitem)
{
    if (m_dialogsButton)
        m_dialogsButton->setEnabled(p_boxitem.isValid() && p_boxitem.hasValidCategory());
}

void BookingOverviewMainpage::setDefaultFocus()
{
    if (receiptsEmpty() && m_stack->currentWidget() == m_documents)
        m_documents->navigation()->focusAddButton();
    else
        m_toolbar->setSearchFocus();
}

void BookingOverviewMainpage::slotDialogs()
{
    if (!canClose() || m_stack->currentWidget() != m_documents || !m_dialogsButton)
        return;
    const BoxItem item = m_documents->actBoxItem();
    if (!item.isValid())
        return;
    auto* flyout = new Flyout(m_dialogsButton, m_dialogsButton->mapToGlobal(m_dialogsButton->rect().center()),
                              Qt::WindowFlags(), nullptr);
    flyout->setObjectName(QStringLiteral("BookingOverviewDialogsFlyout"));
    flyout->setContentsMargins(0, 0, 0, 0);
    flyout->setPointerPosition(0x22);
    flyout->setAttribute(Qt::WA_DeleteOnClose);
    QWidget* content = BookingOverviewDialogResult::getPossibleDialogs(flyout, item.getID(), false);
    if (auto* result = qobject_cast<BookingOverviewDialogResult*>(content))
        connect(result, &BookingOverviewDialogResult::onClose, this, &BookingOverviewMainpage::onClose);
    if (!content)
        content = BookingOverviewDialogResult::getKeineMaskenWidget(flyout, item);
    if (!content) {
        delete flyout;
        return;
    }
    flyout->setContent(content);
    flyout->show();
}

} // namespace QOR
