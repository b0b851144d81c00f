/*
 * Declares the bar that sits between the user and the booking overview's filter model. An owner
 * fills it through the setters, listens to its signals and calls the menu slots in reply to the
 * click signals, giving the context the bar does not hold itself. Sort order and grouping are
 * stored here, while the usage and account filters are read from the model. The widget pointers
 * are set once during construction and handed out for direct access.
 */
#pragma once
#include "bookingoverviewfiltermodel.h"
#include "kcore20/bookings/boxitem.h"
#include <QWidget>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;

namespace QOR {

class Button;
class ComboBox;
class Label;
class SegmentedControl;

// The bar across the top of the booking overview: views, year, search, filter, sort and settings.
class BookingOverviewToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit BookingOverviewToolbar(QWidget* parent = nullptr);

    // Refills the years for one entry type; setYear() only moves the selection within the years
    // already listed.
    void fillYearCombo(const BoxItem::Type& type, int year);
    void setYear(int year);
    void setYearComboVisible(bool on);
    QString searchText() const;
    void setSearchText(const QString& text);
    void setSearchFocus();
    void setFilterWidgetsEnabled(bool on);
    void setCurrentTab(int index);
    int currentTab() const;
    BookingOverviewFilterModel::Sort sortOption() const { return m_sortOption; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSorting(BookingOverviewFilterModel::Sort option, Qt::SortOrder order);
    // True while receipts and bookings are listed in separate groups, false while they are mixed.
    bool getrennt() const { return m_getrennt; }
    void setTrennung(bool on);
    void setFilterType(int type);

    // Icon name and text of a sort option and order; empty for a pair the bar does not offer.
    static QPair<QString, QString> sortEntry(int option, int order);
    static QPair<QString, QString> trennungEntry(bool getrennt);

    SegmentedControl* tabControl() const { return m_tabs; }
    ComboBox* yearCombo() const { return m_yearCombo; }
    QLineEdit* searchField() const { return m_search; }
    Button* sortButton() const { return m_sortButton; }
    Button* filterButton() const { return m_filterButton; }
    // Null if receipts were not active when the bar was built, so callers must check it.
    Button* scanAppButton() const { return m_scanAppButton; }
    Button* settingsButton() const;
    QWidget* refreshButton() const;
    QAction* clearAction() const { return m_clearAction; }
    QFrame* filterInfoBar() const { return m_filterInfo; }
    Label* filterInfoLabel() const { return m_filterInfoLabel; }

signals:
    void textFilterChanged(QString p_newFilter);
    void filterChanged();
    void filterCleared();
    void showBankingSetupRequest(QOR::BoxItem::Type type);
    void toogleDesLernfeedbackRequest();
    void clickBankingSetupRequest();
    void synchronizeRequest();
    // Also drives the model through a private slot, so emitting it is enough to sort the list.
    void sortingChanged(QOR::BookingOverviewFilterModel::Sort p_sortoption, Qt::SortOrder p_sortorder);
    void currentTabChanged(int p_index);
    void yearChanged(int p_year);
    void clickFilterButton();
    void clickSortButton();

public slots:
    void clearFilter();
    void onBankingSetupRequest();
    // Meant as the answer to clickFilterButton; p_index 1 disables the account entries.
    void showFilterMenu(int p_index);
    void showSortMenu(bool p_enabletrennung);

private slots:
    // Must run after each change to the search text or the model's filters, as the bar does not
    // watch the model.
    void onUpdateFilterInfoWidget();
    void onCloseFilterInfoButton();
    void toggleFilter();
    // This and the other slots for menu entries read their values from sender(), so they do
    // nothing when called directly.
    void changeSorting();
    void changeTrennung();
    void sortingChangedForModel(QOR::BookingOverviewFilterModel::Sort p_sortoption, Qt::SortOrder p_sortorder);
    void clearFilterButtonVisibility();
    void bookingAccounts();
    void onYearChanged(int p_index);
    void showScanAppFlyout();
    void goToPlayStore();
    void goToAppStore();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildWidgets();
    void updateFilterButtonTooltip();
    void updateSortButton(BookingOverviewFilterModel::Sort option, Qt::SortOrder order);
    void addSortAction(QMenu* menu, int option, Qt::SortOrder order);
    void addTrennungAction(QMenu* menu, bool getrennt, bool enabled);
    // Runs a menu through the seam (tests pick an entry) and triggers the chosen entry.
    void runMenu(QMenu* menu, QWidget* anchor);
    // Can return null; looked up at each use and not to be cached, since the current proxy can
    // change.
    static BookingOverviewFilterModel* currentModel();

    SegmentedControl* m_tabs = nullptr;
    QLineEdit* m_search = nullptr;
    Button* m_sortButton = nullptr;
    Button* m_filterButton = nullptr;
    Button* m_scanAppButton = nullptr;
    QAction* m_clearAction = nullptr;
    QFrame* m_filterInfo = nullptr;
    Label* m_filterInfoLabel = nullptr;
    ComboBox* m_yearCombo = nullptr;
    // Kept apart from the widget's own visibility so that a refill of the years respects it.
    bool m_yearComboVisible = true;
    bool m_getrennt = false;
    // Together with the option below this starts the list with the newest date first, "Datum Dez -
    // Jan".
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    BookingOverviewFilterModel::Sort m_sortOption = BookingOverviewFilterModel::Date;
};

} // namespace QOR
