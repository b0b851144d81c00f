#pragma once
#include "QorSdkGui/dialog.h"
#include "kcore20/bookings/bookingtaxcategory.h"
#include <QStringList>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace QOR {

class BookingOverviewShared;

// The choice of one category from the category tree, with a search line.
class CategoryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryWidget(QWidget* parent = nullptr);
    void setRoot(const QVector<BookingTaxCategory>& root);
    // Makes the category current (and shows it); an empty one clears the choice.
    void setSelectCategory(const BookingTaxCategory& category);
    BookingTaxCategory selectCategory() const;
    // Ids of the expanded rows.
    QStringList expandedIds() const;
    void setExpandedIds(const QStringList& ids);
    // Shows only rows whose name holds the text (and their parents).
    void setSearchText(const QString& text);
    QTreeWidget* tree() const { return m_tree; }

    // The category of that id in the tree, searched depth first; with withSubCategories false only
    // the first level. An empty category when there is none.
    static BookingTaxCategory getCategoryById(const QString& id, const QVector<BookingTaxCategory>& tree,
                                              bool withSubCategories);

signals:
    void categoryActivated();

private:
    void addItems(QTreeWidgetItem* parent, const QVector<BookingTaxCategory>& categories);
    QLineEdit* m_search;
    QTreeWidget* m_tree;
};

// The modal dialog in which the user picks a booking's new tax category.
class CategoryDialog : public Dialog
{
    Q_OBJECT
public:
    // What the dialog keeps from one run to the next: its size and the expanded rows.
    struct Settings
    {
        int width = -1;
        int height = -1;
        QStringList expanded;
    };

    CategoryDialog(BookingOverviewShared* shared, QWidget* parent = nullptr);
    void setSettings(const Settings& settings);
    Settings settings() const;
    void setRoot(const QVector<BookingTaxCategory>& root) { m_widget->setRoot(root); }
    void setSelectCategory(const BookingTaxCategory& category) { m_widget->setSelectCategory(category); }
    BookingTaxCategory selectCategory() const { return m_widget->selectCategory(); }
    CategoryWidget* categoryWidget() const { return m_widget; }
    // Runs modally through the interaction seam: 1 accepted, 0 otherwise.
    int exec() override;

private:
    CategoryWidget* m_widget;
    bool m_inExec = false;
};

} // namespace QOR
