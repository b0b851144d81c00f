#pragma once
#include "kcore20/bookings/boxitem.h"
#include <QList>
#include <QWidget>

class QSplitter;

namespace QOR {

class BookingOverviewBookings;
class BookingOverviewFilterModel;
class BookingOverviewNavigation;

// What the three pages of the overview share: the category navigation on the left.
class BookingOverviewPageBase : public QWidget
{
public:
    explicit BookingOverviewPageBase(QWidget* parent = nullptr) : QWidget(parent) {}
    ~BookingOverviewPageBase() override = default;

    // Creates the navigation once (a null model: the shared filter model) and sizes it.
    void createNavigation(BookingOverviewFilterModel* model);
    BookingOverviewNavigation* navigation();
    BookingOverviewNavigation* existingNavigation() const { return m_navigation; }
    void setHeaderText(const QString& text);
    void setHeaderIcon(const QString& iconName);
    void restoreSelection();

private:
    BookingOverviewNavigation* m_navigation = nullptr;
};

// The page of bookings and receipts together, on the shared filter model.
class BookingsAndDocumentsPage : public BookingOverviewPageBase
{
    Q_OBJECT
public:
    explicit BookingsAndDocumentsPage(QWidget* parent = nullptr);
    ~BookingsAndDocumentsPage() override;
    bool hasBookingsAndReceipts() const;
    void refresh();
    void setSplitterSizes(const QList<int>& sizes);
    QList<int> splitterSizes() const;
    BookingOverviewBookings* bookings() const { return m_bookings; }

signals:
    void onClose(QString p_bookingId);
    void categoryChanged(QString p_categoryId, QList<QOR::BoxItem> p_boxitems);
    void onRebuild();
    void synchronizeRequestAfterUpload();
    void onChangeChecked();

private:
    QSplitter* m_splitter = nullptr;
    BookingOverviewBookings* m_bookings = nullptr;
};

// The page of bank bookings only, with a filter model of its own.
class BookingsPage : public BookingOverviewPageBase
{
    Q_OBJECT
public:
    explicit BookingsPage(QWidget* parent = nullptr);
    ~BookingsPage() override;
    void refresh();
    void setSplitterSizes(const QList<int>& sizes);
    QList<int> splitterSizes() const;
    BookingOverviewBookings* bookings() const { return m_bookings; }

signals:
    void onClose(QString p_bookingId);
    void categoryChanged(QString p_categoryId, QList<QOR::BoxItem> p_boxitems);

private:
    QSplitter* m_splitter = nullptr;
    BookingOverviewBookings* m_bookings = nullptr;
};

} // namespace QOR
