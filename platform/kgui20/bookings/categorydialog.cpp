#include "kgui20/bookings/categorydialog.h"
#include "qorservices512/interaction.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace QOR {

namespace {
constexpr int IdRole = Qt::UserRole + 1;
constexpr int LevelRole = Qt::UserRole + 2;

bool filterItem(QTreeWidgetItem* item, const QString& text)
{
    bool any = text.isEmpty() || item->text(0).contains(text, Qt::CaseInsensitive);
    for (int i = 0; i < item->childCount(); ++i)
        any = filterItem(item->child(i), text) || any;
    item->setHidden(!any);
    if (!text.isEmpty() && any)
        item->setExpanded(true);
    return any;
}
} // namespace

CategoryWidget::CategoryWidget(QWidget* parent)
    : QWidget(parent), m_search(new QLineEdit(this)), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("CategoryWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    m_search->setPlaceholderText(QStringLiteral("Kategorie suchen..."));
    m_search->setObjectName(QStringLiteral("CategorySearch"));
    m_tree->setHeaderHidden(true);
    m_tree->setObjectName(QStringLiteral("CategoryTree"));
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_search);
    layout->addWidget(m_tree, 1);
    connect(m_search, &QLineEdit::textChanged, this, &CategoryWidget::setSearchText);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && !item->data(0, IdRole).toString().isEmpty())
            emit categoryActivated();
    });
}

void CategoryWidget::addItems(QTreeWidgetItem* parent, const QVector<BookingTaxCategory>& categories)
{
    for (const BookingTaxCategory& c : categories) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, c.getName());
        item->setData(0, IdRole, c.getId());
        item->setData(0, LevelRole, c.getLevel());
        addItems(item, c.getSubCategories());
    }
}

void CategoryWidget::setRoot(const QVector<BookingTaxCategory>& root)
{
    m_tree->clear();
    addItems(nullptr, root);
}

void CategoryWidget::setSelectCategory(const BookingTaxCategory& category)
{
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    if (category.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, IdRole).toString() == category.getId()) {
            m_tree->setCurrentItem(*it);
            m_tree->scrollToItem(*it);
            return;
        }
    }
}

BookingTaxCategory CategoryWidget::selectCategory() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->isSelected())
        return BookingTaxCategory();
    return BookingTaxCategory(item->data(0, IdRole).toString(), item->text(0), item->data(0, LevelRole).toInt());
}

QStringList CategoryWidget::expandedIds() const
{
    QStringList out;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->isExpanded())
            out << (*it)->data(0, IdRole).toString();
    return out;
}

void CategoryWidget::setExpandedIds(const QStringList& ids)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setExpanded(ids.contains((*it)->data(0, IdRole).toString()));
}

void CategoryWidget::setSearchText(const QString& text)
{
    if (m_search->text() != text)
        m_search->setText(text);
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        filterItem(m_tree->topLevelItem(i), text.trimmed());
}

BookingTaxCategory CategoryWidget::getCategoryById(const QString& id, const QVector<BookingTaxCategory>& tree,
                                                   bool withSubCategories)
{
    for (const BookingTaxCategory& c : tree) {
        if (c.getId() == id)
            return c;
        if (withSubCategories) {
            const BookingTaxCategory deeper = getCategoryById(id, c.getSubCategories(), true);
            if (!deeper.isEmpty())
                return deeper;
        }
    }
    return BookingTaxCategory();
}

CategoryDialog::CategoryDialog(BookingOverviewShared*, QWidget* parent) : Dialog(parent), m_widget(new CategoryWidget(this))
{
    setObjectName(QStringLiteral("CategoryDialog"));
    Dialog::setWindowTitle(QStringLiteral("Kategorie ändern"));
    setContent(m_widget);
    setButtons(DialogButton::OkCancel, DialogButton::Ok);
    if (QPushButton* ok = button(DialogButton::Ok))
        ok->setText(QStringLiteral("Übernehmen"));
    connect(m_widget, &CategoryWidget::categoryActivated, this, &QDialog::accept);
    resize(480, 560);
}

void CategoryDialog::setSettings(const Settings& settings)
{
    if (settings.width >= 1 && settings.height >= 1)
        resize(settings.width, settings.height);
    m_widget->setExpandedIds(settings.expanded);
}

CategoryDialog::Settings CategoryDialog::settings() const
{
    Settings s;
    s.width = width();
    s.height = height();
    s.expanded = m_widget->expandedIds();
    return s;
}

int CategoryDialog::exec()
{
    // The seam shows the real dialog through exec() again.
    if (m_inExec)
        return QDialog::exec();
    m_inExec = true;
    struct Reset { bool& f; ~Reset() { f = false; } } reset{m_inExec};
    return QorServices::execDialog(this, QStringLiteral("Kategorie ändern")) == QDialog::Accepted ? 1 : 0;
}

} // namespace QOR
