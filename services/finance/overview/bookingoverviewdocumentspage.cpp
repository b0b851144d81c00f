#include "bookingoverviewdocumentspage.h"
#include "bookingoverviewfiltermodel.h"
#include "bookingoverviewmodel.h"
#include "bookingoverviewnavigation.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/pixmap.h"
#include "QorSdkGui/recyclinglist.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/text/rsglobalpath.h"
#include "kgui20/cloud/automatichelper.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include "kgui20/bookings/bookingwidgetframe.h"
#include "kgui20/bookings/invoicepreviewwidget.h"
#include "kgui20/bookings/orvikboxdownloadgui.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/message.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/wholefilewriter.h"
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace QOR {

namespace {
void registerSelectionTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qRegisterMetaType<BookingGroupItem*>("QOR::BookingGroupItem*");
    qRegisterMetaType<QList<BookingGroupItem*>>("QList<QOR::BookingGroupItem*>");
    qRegisterMetaType<QItemSelectionModel::SelectionFlags>("QItemSelectionModel::SelectionFlags");
}

// Only documents are opened with their program; anything else is only saved.
bool isDocumentFile(const QString& path)
{
    static const QStringList types{QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("gif")};
    return types.contains(QFileInfo(path).suffix().toLower());
}
} // namespace

QVector<BookingTaxCategory> ProxyBanking::getCategories(bool all, bool withFixed)
{
    BookingPlugin* plugin = BookingFactory::instance()->getPlugin(BookingPluginType::Orvik);
    return plugin ? plugin->getCategories(all, withFixed) : QVector<BookingTaxCategory>();
}

DocumentsPage::DocumentsPage(int year, QWidget* parent) : BookingOverviewPageBase(parent), m_year(year)
{
    registerSelectionTypes();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splitter = new QSplitter(this);
    m_splitter->setHandleWidth(0);

    auto* filter = new BookingOverviewFilterModel(this);
    filter->setEntryTypeFilter(BookingOverviewStatics::Documents);
    filter->setSourceModel(BookingOverviewShared::instance()->initialModel());
    createNavigation(filter);
    BookingOverviewNavigation* nav = navigation();
    filter->setAllBookingsTitle(QStringLiteral("Alle Belege"));
    filter->setAllBookingsIcon(QStringLiteral("pixmap:ALLEBELEGE_GREY_16"));
    nav->setAddButtonVisible(true);
    nav->setEmptyText(QStringLiteral("Fügen Sie hier Ihren<br/>ersten Beleg hinzu."));
    connect(nav, &BookingOverviewNavigation::newSelection, this, &DocumentsPage::newSelection);
    connect(nav, &BookingOverviewNavigation::selectionUpdated, this, &DocumentsPage::updateSelection);
    connect(nav, &BookingOverviewNavigation::synchronizeRequestAfterUpload, this,
            &DocumentsPage::synchronizeRequestAfterUpload);
    connect(nav, &BookingOverviewNavigation::belegHinzufuegen, this, &DocumentsPage::slotBelegHinzufuegen);
    m_splitter->addWidget(nav);

    m_emptyState = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(m_emptyState);
    emptyLayout->addStretch(1);
    emptyLayout->setSpacing(20);
    auto* emptyText = new Label(
        rs_replaceMacroText(QStringLiteral("Sammeln und organisieren Sie Ihre digitalen Belege in der $TR(ORVIKBOX).")),
        m_emptyState);
    emptyText->setFont(Font::normal(7));
    emptyLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
    auto* emptyImage = new QLabel(m_emptyState);
    emptyImage->setPixmap(Pixmap(QStringLiteral("pixmap:EMPTY_STATE_ORVIKBOX")));
    emptyLayout->addWidget(emptyImage, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_emptyState->hide();
    m_splitter->addWidget(m_emptyState);

    m_frame = new BookingWidgetFrame(QSharedPointer<IProxyBanking>(new ProxyBanking), nullptr, nullptr);
    m_frame->setPreviewButtonClickable(false);
    m_frame->setPreviewButtonVisibleInEditMode(false);
    connect(m_frame, &BookingWidgetFrame::onCategoryChange, this, &DocumentsPage::onCategoryChange);
    connect(m_frame, &BookingWidgetFrame::onBookingChanged, this, &DocumentsPage::onBookingChanged);
    connect(m_frame->bookingRecyclingList()->getSelectionModel(), &QBookingSelectionModel::onSelect, this,
            &DocumentsPage::slotSelectBookings);
    connect(m_frame, &BookingWidgetFrame::onRebuild, this, &DocumentsPage::onRebuild);
    connect(m_frame, &BookingWidgetFrame::onCloseWithBooking, this, &DocumentsPage::onCloseWithBooking);
    connect(m_frame, &BookingWidgetFrame::onClose, this, &DocumentsPage::onClose);
    connect(m_frame, &BookingWidgetFrame::onChangeChecked, this, &DocumentsPage::onChangeChecked);
    connect(filter, &BookingOverviewFilterModel::aboutSortToBeChanged, m_frame, &BookingWidgetFrame::saveIndex);
    connect(filter, &BookingOverviewFilterModel::sortChanged, m_frame, &BookingWidgetFrame::restoreIndex);
    if (BookingDefaultFilterProxyModel* f = m_frame->filterModel())
        f->setEntryTypeFilter(2);
    m_splitter->addWidget(m_frame);

    m_preview = new InvoicePreviewWidget(this);
    m_preview->setDownloadDocumentButtonVisible(true);
    m_splitter->addWidget(m_preview);
    connect(m_preview, &InvoicePreviewWidget::signalDownloadBoxItem, this, &DocumentsPage::downloadBoxItem);

    for (int i = 0; i < 4; ++i) {
        m_splitter->setCollapsible(i, false);
        m_splitter->setStretchFactor(i, i == 0 ? 0 : 1);
    }
    layout->addWidget(m_splitter);
    restoreSelection();
}

DocumentsPage::~DocumentsPage() = default;

bool DocumentsPage::closeEditMode() { return m_frame ? m_frame->closeEditMode() : true; }

BoxItem DocumentsPage::actBoxItem() const { return m_frame ? m_frame->getActBoxItem() : BoxItem(); }

QSlider* DocumentsPage::zoomSlider() const { return m_preview ? m_preview->zoomslider() : nullptr; }

void DocumentsPage::setSplitterSizes(const QList<int>& sizes)
{
    if (sizes.size() == 4)
        m_splitter->setSizes(sizes);
}

QList<int> DocumentsPage::splitterSizes() const { return m_splitter->sizes(); }

void DocumentsPage::selectFirstDocument()
{
    if (m_frame)
        m_frame->selectFirstWidget();
}

void DocumentsPage::showEvent(QShowEvent* event)
{
    if (m_fillWhenShown) {
        m_fillWhenShown = false;
        updateSelection(m_lastCategory);
        QTimer::singleShot(0, this, &DocumentsPage::selectFirstDocument);
    }
    if (m_firstShow == 1) {
        m_firstShow = 0;
        QTimer::singleShot(0, this, &DocumentsPage::selectFirstDocument);
    }
    BookingOverviewPageBase::showEvent(event);
}

void DocumentsPage::newSelection(QModelIndex p_categoryIndex)
{
    // A hidden page (another tab, or the overview being built) lists its receipts once it is shown.
    if (!isVisible()) {
        m_lastCategory = p_categoryIndex;
        m_fillWhenShown = true;
        return;
    }
    if (closeEditMode()) {
        updateSelection(p_categoryIndex);
        QTimer::singleShot(0, this, &DocumentsPage::selectFirstDocument);
    } else {
        navigation()->selectSilently(m_lastCategory);
    }
}

void DocumentsPage::updateSelection(QModelIndex p_categoryIndex)
{
    m_lastCategory = p_categoryIndex;
    const QList<BoxItem> all = m_year == -1 ? BookingFactory::instance()->getBoxItems(false)
                                            : BoxItemYearContainer::instance()->get(m_year);
    BookingOverviewNavigation* nav = navigation();
    BookingOverviewFilterModel* filter = nav->model();
    if (!filter)
        return;
    disconnect(nav, &BookingOverviewNavigation::selectionUpdated, this, &DocumentsPage::updateSelection);
    filter->setUploadedIds(p_categoryIndex.data(CategoryIdRole).toString() == TaxCategory_UngepruefteBelege
                               ? m_uploadedIds
                               : QStringList());
    connect(nav, &BookingOverviewNavigation::selectionUpdated, this, &DocumentsPage::updateSelection);

    QHash<QString, QList<BoxItem>> byId;
    for (const BoxItem& b : all)
        byId[b.getID()] << b;
    QList<BoxItem> result;
    for (const QPersistentModelIndex& i : filter->bookingIndexes(p_categoryIndex))
        result += byId.value(i.data(IdRole).toString());
    m_frame->setBookings(result, QList<BoxItem>(), false, m_year == global::GetGlobal()->getVezavejahr_4(0));
    if (result.isEmpty()) {
        int type;
        if (!filter->filterRegExp().isValid() && filter->assignedFilter() != 2)
            type = 2;
        else
            type = filter->bookingCount(QModelIndex()) > 0 ? 0 : 1;
        m_frame->bookingRecyclingList()->showNothingWithLink(type, false);
    } else {
        m_frame->bookingRecyclingList()->slotResetAll();
    }
}

void DocumentsPage::slotSelectBookings(QList<BookingGroupItem*> p_items, QItemSelectionModel::SelectionFlags p_command)
{
    rsCloudLoginDialog::showIfNeed(this, AutomaticAccounts::Box);
    declSlist<Identifikator> pages;
    QSharedPointer<BoxItem> item;
    if (p_items.size() == 1) {
        item = p_items.first()->getBooking();
        OrvikBoxDownloadProgress progress(this);
        OrvikBoxDownloadResponse response;
        if (OrvikBoxDownloadGui::downloadPDFDocument(&progress, item, response, nullptr))
            pages << response.documentIdentificator;
        else
            qorMessageError(this,
                            QStringLiteral("Die Vorschau kann derzeit nicht geladen werden. Bitte überprüfen Sie Ihre "
                                           "Internetverbindung und versuchen Sie es später erneut."),
                            false, QStringLiteral("Orvik Belegbox - Vorschau konnte nicht heruntergeladen werden"));
    }
    if (p_command != QItemSelectionModel::SelectionFlags(QItemSelectionModel::Select))
        return;
    if (!pages.isEmpty()) {
        m_preview->updateModelData(pages);
        if (item && item->isValid()) {
            QString pretitle = item->getPerson();
            if (pretitle.isEmpty())
                pretitle = item->getPurpose().join(QLatin1Char(' '));
            if (pretitle.isEmpty())
                pretitle = QStringLiteral("Beleg");
            m_preview->setPretitle(pretitle);
            m_preview->setBoxItem(item);
        }
    }
    if (item)
        emit onBookingSelected(*item);
}

void DocumentsPage::downloadBoxItem(QOR::BoxItem p_item, QString p_filename)
{
    rsCloudLoginDialog::showIfNeed(this, AutomaticAccounts::Box);
    if (p_filename.isEmpty())
        return;
    QByteArray data;
    rsCloudAccessManager::Error error;
    {
        QorServices::DarkenWidgetRAII darken;
        error = rsCloudAccessManager::getInstance()->getOrvikBoxDocument(p_item.getID(), QString(), data, true, 300, -1);
    }
    if (error.type() != 0)
        return;
    // Written whole or not at all.
    QString why;
    if (!WholeFileWriter::writeAll(p_filename, data, &why)) {
        QorServices::Message::message(this, QStringLiteral("Fehler"), QStringLiteral("Der Beleg wurde nicht gespeichert. %1").arg(why.toHtmlEscaped()));
        return;
    }
    if (isDocumentFile(p_filename))
        global::runFile(p_filename, 0, QStringList());
}

void DocumentsPage::slotBelegHinzufuegen()
{
    if (!closeEditMode())
        return;
    m_uploadedIds = navigation()->slotBelegHinzufuegen();
    if (!m_uploadedIds.isEmpty())
        emit synchronizeRequestAfterUpload();
}

void DocumentsPage::setEmpty(bool empty)
{
    navigation()->setEmpty(empty);
    m_emptyState->setVisible(empty);
    m_frame->setVisible(!empty);
    m_preview->setVisible(!empty);
}

} // namespace QOR
