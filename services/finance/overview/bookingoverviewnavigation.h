#pragma once
#include <QFrame>
#include <QModelIndex>
#include <QStringList>

class QSortFilterProxyModel;

namespace QOR {

class BookingOverviewFilterModel;
class BookingOverviewTreeView;
class Button;
class ImageContainer;
class Label;

// The left column of every overview page: header, category tree, a text when there is nothing
// to show and the add-receipts button.
class BookingOverviewNavigation : public QFrame
{
    Q_OBJECT
public:
    // A null model stands for the shared filter model of the overview.
    BookingOverviewNavigation(BookingOverviewFilterModel* model, QWidget* parent = nullptr);
    ~BookingOverviewNavigation() override;

    BookingOverviewFilterModel* model() const { return m_model; }
    BookingOverviewTreeView* tree() const { return m_tree; }
    QModelIndex currentIndex() const;
    void setHeaderText(const QString& text);
    void setHeaderIcon(const QString& iconName);
    Label* headerLabel() const { return m_headerLabel; }
    ImageContainer* headerIcon() const { return m_headerIcon; }
    // Makes the remembered category current again, else the first visible group.
    void restoreSelection();
    // Makes a category current without telling the page.
    void selectSilently(const QModelIndex& index);
    void setAddButtonVisible(bool on);
    Button* addButton() const { return m_addButton; }
    void focusAddButton();
    void setEmptyText(const QString& text);
    void setEmpty(bool empty);
    Label* emptyLabel() const { return m_emptyLabel; }
    void expandCategories();

    // The category remembered by every navigation of the run.
    static QString currentCategoryId();
    static void setCurrentCategoryId(const QString& id);

signals:
    void newSelection(QModelIndex p_newindex);
    void selectionUpdated(QModelIndex p_currentIndex);
    void synchronizeRequestAfterUpload();
    void belegHinzufuegen();

public slots:
    // Logs in when needed, runs the upload dialog and answers the ids of the uploaded receipts.
    QStringList slotBelegHinzufuegen();
    void hideAllMyBookings();

private slots:
    void hideZeroBookingsCategory();
    void slotNewSelection(QModelIndex p_newindex);

private:
    // Shows the rows right below parent (an index of the view) again.
    void unhideRows(const QModelIndex& parent);
    void unhideAll();
    void collapseGroup(const QString& p_categoryId);
    // Indexes of the view and of the filter model, one into the other.
    QModelIndex toModel(const QModelIndex& treeIndex) const;
    QModelIndex toTree(const QModelIndex& modelIndex) const;

    BookingOverviewTreeView* m_tree = nullptr;
    // The groups and categories of m_model, which the view shows.
    QSortFilterProxyModel* m_categories = nullptr;
    ImageContainer* m_headerIcon = nullptr;
    Label* m_headerLabel = nullptr;
    Label* m_emptyLabel = nullptr;
    BookingOverviewFilterModel* m_model = nullptr;
    Button* m_addButton = nullptr;
};

} // namespace QOR
