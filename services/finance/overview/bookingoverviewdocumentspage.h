#pragma once
#include "bookingoverviewpages.h"
#include "kcore20/bookings/bookingplugin.h"
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QStringList>

class QSlider;
class QSplitter;

namespace QOR {

class BookingGroupItem;
class BookingWidgetFrame;
class InvoicePreviewWidget;

// The receipt list's way to the plug-in's tax categories.
class ProxyBanking : public IProxyBanking
{
public:
    ~ProxyBanking() override = default;
    QVector<BookingTaxCategory> getCategories(bool all, bool withFixed) override;
};

// The receipts page: navigation, receipt list with edit mode and the document preview, or an
// invitation to add the first receipt.
class DocumentsPage : public BookingOverviewPageBase
{
    Q_OBJECT
public:
    DocumentsPage(int year, QWidget* parent = nullptr);
    ~DocumentsPage() override;

    void setYear(int year) { m_year = year; }
    int year() const { return m_year; }
    void setEmpty(bool empty);
    bool closeEditMode();
    BoxItem actBoxItem() const;
    QSlider* zoomSlider() const;
    void setSplitterSizes(const QList<int>& sizes);
    QList<int> splitterSizes() const;
    BookingWidgetFrame* frame() const { return m_frame; }
    InvoicePreviewWidget* preview() const { return m_preview; }
    QWidget* emptyState() const { return m_emptyState; }
    QStringList uploadedIds() const { return m_uploadedIds; }

signals:
    void onCategoryChange(QString p_categoryId, QList<QOR::BoxItem> p_boxitems);
    void onBookingChanged(QList<QOR::BoxItem> p_bookings);
    void onCloseWithBooking(QString p_bookingId);
    void onRebuild();
    void synchronizeRequestAfterUpload();
    void onBookingSelected(QOR::BoxItem p_boxitem);
    void onClose();
    void onChangeChecked();

public slots:
    void selectFirstDocument();
    // Saves the receipt's document under the confirmed name and opens it when it is a document.
    void downloadBoxItem(QOR::BoxItem p_item, QString p_filename);

private slots:
    void newSelection(QModelIndex p_categoryIndex);
    void updateSelection(QModelIndex p_categoryIndex);
    void slotSelectBookings(QList<QOR::BookingGroupItem*> p_items, QItemSelectionModel::SelectionFlags p_command);
    void slotBelegHinzufuegen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_firstShow = 1;
    // A category chosen while the page is hidden: its receipts are listed when the page is shown.
    bool m_fillWhenShown = false;
    QSplitter* m_splitter = nullptr;
    QWidget* m_emptyState = nullptr;
    BookingWidgetFrame* m_frame = nullptr;
    InvoicePreviewWidget* m_preview = nullptr;
    int m_year;
    QPersistentModelIndex m_lastCategory;
    QStringList m_uploadedIds;
};

} // namespace QOR
