#pragma once
#include "bookingoverviewfiltermodel.h"
#include "kcore20/bookings/bookingtaxcategory.h"
#include "kcore20/bookings/boxitem.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace QOR {

class BookingOverviewToolbar;
class BookingsAndDocumentsPage;
class BookingsPage;
class DocumentsPage;
class ItemData;

// The whole content of the booking overview: the toolbar over a stack of three pages.
class BookingOverviewMainpage : public QWidget
{
    Q_OBJECT
public:
    BookingOverviewMainpage(int year, QWidget* parent = nullptr);
    ~BookingOverviewMainpage() override;

    bool canClose() const;
    void applySettings(const BookingOverviewSettings& settings);
    BookingOverviewSettings settings() const;
    QWidget* zoomSlider() const;
    void setZoomSlider(QWidget* slider) { m_zoomSlider = slider; }
    void setDialogsButton(QWidget* button) { m_dialogsButton = button; }

    int currentTab() const;
    QString searchText() const;
    Qt::SortOrder sortOrder() const;
    BookingOverviewFilterModel::Sort sortOption() const;
    bool getrennt() const;
    void setCurrentTab(int index);
    void setSearchText(const QString& text);
    void setFilterType(int type);
    void setSorting(BookingOverviewFilterModel::Sort option, Qt::SortOrder order);
    void setTrennung(bool on);

    int year() const { return m_year; }
    bool noService() const { return m_noService; }
    BookingOverviewToolbar* toolbar() const { return m_toolbar; }
    QStackedWidget* pageStack() const { return m_stack; }
    BookingsAndDocumentsPage* combinedPage() const { return m_combined; }
    BookingsPage* bookingsPage() const { return m_bookings; }
    DocumentsPage* documentsPage() const { return m_documents; }

    // The model records of the box items: those of the year, or all of the case without a service.
    // Items of categories that the tree does not know are left out (with a log line).
    static QList<ItemData> modelRecords(const QVector<BookingTaxCategory>& categories, int year, bool noService);

signals:
    void showBankingSetupRequest(QOR::BoxItem::Type type);
    void toogleDesLernfeedbackRequest();
    void synchronizeRequest();
    void onClose(QString p_bookingId);
    void onBookingChanged(QList<QOR::BoxItem> p_bookings);
    void onCategoryChange(QString p_categoryId, QList<QOR::BoxItem> p_boxitems);
    void yearChanged(int p_year);
    void onCloseDialog();
    void onRebuild();

public slots:
    void setDefaultFocus();
    void slotDialogs();
    void updateModel(int p_index);
    void updateModel() { updateModel(-1); }

private slots:
    void onTextFilterChanged(QString p_newtext);
    void onFilterCleared();
    void currentTabChanged(int p_index);
    void slotBookingChanged(QOR::BoxItem p_booking);
    void slotBookingSelected(QOR::BoxItem p_boxitem);
    void slotYearChanged(int p_year);
    void slotSynchronizeRequest();
    void onBankingSetupRequest();
    void onSortButton();
    void onFilterButton();

private:
    void chooseYear(BoxItem::Type type);
    void makeCurrent(int index);
    BookingOverviewFilterModel* currentFilter() const;
    bool receiptsEmpty() const;

    BookingOverviewToolbar* m_toolbar = nullptr;
    QStackedWidget* m_stack = nullptr;
    BookingsAndDocumentsPage* m_combined = nullptr;
    BookingsPage* m_bookings = nullptr;
    DocumentsPage* m_documents = nullptr;
    QPointer<QWidget> m_zoomSlider;
    QPointer<QWidget> m_dialogsButton;
    int m_year;
    bool m_noService = true;
    // While the constructor selects the first tab: the year the model was just built for, so
    // that selecting the tab does not build the same model a second time.
    int m_freshModelYear = -2;
};

} // namespace QOR
