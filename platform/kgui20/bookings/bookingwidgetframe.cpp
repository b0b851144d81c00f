/*
 * Shows box items as a filterable list and lets the user edit the selected one. setBookings fills
 * a standard item model, the filter proxy narrows it by type, and the list shows the proxy and
 * wraps its rows in group items. Selection changes travel from the view through
 * QBookingSelectionModel to updateButtons. Each action reads the selected item as a copy from the
 * row's BoxItemRole and hands changes out by signal; the rows themselves are renewed by the next
 * setBookings.
 */
#include "kgui20/bookings/bookingwidgetframe.h"
#include "qorservices512/message.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace QOR {

namespace {
// Roles of the frame's rows; the numbers of the overview's roles for the same facts.
constexpr int BoxItemTypeRole = Qt::UserRole + 24;
constexpr int BoxItemRole = Qt::UserRole + 25;

// The name falls back from the person to the purpose lines and then to "Beleg". Date and amount
// are left out when invalid or null, so an unchecked receipt with no data at all reads "Beleg
// (ungeprüft)".
QString rowText(const BoxItem& item)
{
    QString who = item.getPerson();
    if (who.isEmpty())
        who = item.getPurpose().join(QLatin1Char(' '));
    if (who.isEmpty())
        who = QStringLiteral("Beleg");
    const QString date = item.getDate().isValid() ? item.getDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    QString text = date.isEmpty() ? who : date + QStringLiteral("  ") + who;
    if (!item.getAmountDms().isNull())
        text += QStringLiteral("  ") + item.getAmountDms().getText() + QStringLiteral(" €");
    if (item.getType() == BoxItem::Receipt && !item.isDocumentChecked())
        text += QStringLiteral("  (ungeprüft)");
    return text;
}
} // namespace

void BookingDefaultFilterProxyModel::setEntryTypeFilter(int type)
{
    m_type = type;
    invalidateFilter();
}

// Type 0 accepts rows without looking at them. Otherwise the role has to equal the type exactly,
// so a row without BoxItemTypeRole reads as 0 and is hidden.
bool BookingDefaultFilterProxyModel::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    if (m_type == 0)
        return true;
    return sourceModel()->index(row, 0, parent).data(BoxItemTypeRole).toInt() == m_type;
}

BookingRecyclingList::BookingRecyclingList(QWidget* parent)
    : QWidget(parent), m_view(new QListView(this)), m_empty(new QLabel(this)), m_stack(new QStackedWidget(this)),
      m_selection(new QBookingSelectionModel(this))
{
    setObjectName(QStringLiteral("BookingRecyclingList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setObjectName(QStringLiteral("BookingRecyclingListEmpty"));
    // The stack holds the view and the text label as alternatives: showNothingWithLink brings up
    // the label, slotResetAll returns to the view.
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    layout->addWidget(m_stack);
}

void BookingRecyclingList::setModel(QAbstractItemModel* model)
{
    m_view->setModel(model);
    // The view gets a new selection model with each setModel, so the connection can only be made
    // after that call and has to be made again for each model.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BookingRecyclingList::reportSelection);
    slotResetAll();
}

QString BookingRecyclingList::nothingText() const
{
    switch (m_nothing) {
    case 0:
        return QStringLiteral("In dieser Kategorie gibt es keine Belege.");
    case 1:
        return QStringLiteral("Es sind noch keine Belege vorhanden.");
    case 2:
        return QStringLiteral("Ihre Suche ergab keine Treffer.");
    default:
        return QString();
    }
}

void BookingRecyclingList::showNothingWithLink(int type, bool)
{
    m_nothing = type;
    m_empty->setText(nothingText());
    m_stack->setCurrentWidget(m_empty);
}

// Rebuilds m_items so that entry r belongs to row r of the view's model, which reportSelection
// relies on. The old entries are deleted, so pointers received earlier from items() or onSelect
// must not be used after this call.
void BookingRecyclingList::slotResetAll()
{
    qDeleteAll(m_items);
    m_items.clear();
    if (QAbstractItemModel* model = m_view->model())
        for (int r = 0; r < model->rowCount(); ++r)
            m_items << new BookingGroupItem(model->index(r, 0).data(BoxItemRole).value<BoxItem>());
    m_nothing = -1;
    m_stack->setCurrentWidget(m_view);
}

void BookingRecyclingList::setItems(const QList<BoxItem>&) { slotResetAll(); }

// As soon as something is newly selected, the complete current selection is reported; a
// deselection is reported only when nothing was added. With row 0 selected, adding row 2 sends
// Select with both rows, and then removing row 0 sends Deselect with row 0 alone. Moving from row
// 0 to row 2 sends just Select with row 2.
void BookingRecyclingList::reportSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    auto itemsOf = [this](const QModelIndexList& rows) {
        QList<BookingGroupItem*> out;
        // The bounds test skips rows that have no entry in m_items yet.
        for (const QModelIndex& i : rows)
            if (i.column() == 0 && i.row() < m_items.size())
                out << m_items.at(i.row());
        return out;
    };
    const QModelIndexList now = m_view->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        emit m_selection->onSelect(itemsOf(now), QItemSelectionModel::Select);
    else if (!deselected.isEmpty())
        emit m_selection->onSelect(itemsOf(deselected.indexes()), QItemSelectionModel::Deselect);
}

BookingWidgetFrame::BookingWidgetFrame(const QSharedPointer<IProxyBanking>& proxy, QWidget* parent,
                                       BookingRecyclingList* list)
    : QWidget(parent), m_proxy(proxy), m_list(list ? list : new BookingRecyclingList(this)),
      m_model(new QStandardItemModel(this)), m_filter(new BookingDefaultFilterProxyModel(this)),
      m_person(new QLineEdit(this)), m_edit(new QPushButton(QStringLiteral("Bearbeiten"), this)),
      m_category(new QPushButton(QStringLiteral("Kategorie ändern"), this)),
      m_checked(new QPushButton(QStringLiteral("Als geprüft markieren"), this))
{
    setObjectName(QStringLiteral("BookingWidgetFrame"));
    // A list passed in by the caller may have another parent; from here on the frame owns it.
    m_list->setParent(this);
    m_filter->setSourceModel(m_model);
    m_list->setModel(m_filter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    m_person->setPlaceholderText(QStringLiteral("Empfänger / Absender"));
    m_person->setObjectName(QStringLiteral("BookingWidgetFramePerson"));
    auto* edit = new QHBoxLayout;
    edit->setContentsMargins(10, 5, 10, 5);
    edit->addWidget(m_person, 1);
    edit->addWidget(m_edit);
    edit->addWidget(m_category);
    edit->addWidget(m_checked);
    layout->addLayout(edit);
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (m_editMode)
            closeEditMode();
        else
            setEditMode(true);
    });
    connect(m_category, &QPushButton::clicked, this, &BookingWidgetFrame::requestCategoryChange);
    connect(m_checked, &QPushButton::clicked, this, &BookingWidgetFrame::toggleChecked);
    connect(m_list->getSelectionModel(), &QBookingSelectionModel::onSelect, this, [this] { updateButtons(); });
    updateButtons();
}

BookingWidgetFrame::~BookingWidgetFrame() = default;

void BookingWidgetFrame::setBookings(const QList<BoxItem>& items, const QList<BoxItem>&, bool, bool)
{
    // Leaves the edit mode without storing, so a caller that wants to keep the typed person has to
    // call closeEditMode() first.
    m_editMode = false;
    m_items = items;
    m_model->clear();
    for (const BoxItem& item : items) {
        auto* row = new QStandardItem(rowText(item));
        row->setData(int(item.getType()), BoxItemTypeRole);
        row->setData(QVariant::fromValue(item), BoxItemRole);
        m_model->appendRow(row);
    }
    // The group items are built from the view's model, so this has to follow the filling of the
    // rows.
    m_list->slotResetAll();
    updateButtons();
}

BoxItem BookingWidgetFrame::getActBoxItem() const
{
    const QModelIndex current = m_list->view()->currentIndex();
    // The current index can stay on a row that has been deselected, so both conditions are needed.
    // Callers recognise the empty BoxItem by isValid().
    if (!current.isValid() || !m_list->view()->selectionModel()->isSelected(current))
        return BoxItem();
    return current.data(BoxItemRole).value<BoxItem>();
}

void BookingWidgetFrame::selectFirstWidget()
{
    if (m_filter->rowCount() == 0)
        return;
    // setCurrentIndex also selects the row, which getActBoxItem() requires. The index comes from
    // the filter because that is the model the view shows.
    m_list->view()->setCurrentIndex(m_filter->index(0, 0));
}

void BookingWidgetFrame::setEditMode(bool on)
{
    const BoxItem item = getActBoxItem();
    // Without a selected item the request to edit is ignored and the frame stays out of edit mode.
    m_editMode = on && item.isValid();
    m_person->setText(m_editMode ? item.getPerson() : QString());
    updateButtons();
}

bool BookingWidgetFrame::closeEditMode()
{
    if (!m_editMode)
        return true;
    const QString person = m_person->text().trimmed();
    // A person of spaces only is refused as well, since the text is trimmed before the test. The
    // edit mode stays on, and the callers give up their own action.
    if (person.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Beleg bearbeiten"),
                                      QStringLiteral("Bitte geben Sie einen Empfänger oder Absender ein."));
        return false;
    }
    BoxItem item = getActBoxItem();
    // The mode ends before the signal, so a slot that calls closeEditMode() again returns at once.
    // An unchanged person emits nothing.
    m_editMode = false;
    if (item.isValid() && item.getPerson() != person) {
        item.setPerson(person);
        emit onBookingChanged({item});
    }
    updateButtons();
    return true;
}

// With nothing selected the saved id is empty, which makes restoreIndex() do nothing.
void BookingWidgetFrame::saveIndex() { m_savedId = getActBoxItem().getID(); }

void BookingWidgetFrame::restoreIndex()
{
    if (m_savedId.isEmpty())
        return;
    // Goes by id and not by row number, so the item is found again after a refill in another
    // order. If the filter hides it, the current index is left as it is.
    for (int r = 0; r < m_filter->rowCount(); ++r) {
        const QModelIndex i = m_filter->index(r, 0);
        if (i.data(BoxItemRole).value<BoxItem>().getID() == m_savedId) {
            m_list->view()->setCurrentIndex(i);
            return;
        }
    }
}

void BookingWidgetFrame::requestCategoryChange()
{
    const BoxItem item = getActBoxItem();
    // The validity test comes first, so without a selection the edit mode is not touched.
    if (item.isValid() && closeEditMode())
        emit onCategoryChange(item.getCategory(), {item});
}

void BookingWidgetFrame::toggleChecked()
{
    BoxItem item = getActBoxItem();
    if (!item.isValid() || !closeEditMode())
        return;
    item.setDocumentChecked(!item.isDocumentChecked());
    emit onBookingChanged({item});
    emit onChangeChecked();
}

void BookingWidgetFrame::updateButtons()
{
    const BoxItem item = getActBoxItem();
    const bool any = item.isValid();
    m_person->setEnabled(m_editMode);
    m_person->setVisible(m_editMode);
    m_edit->setText(m_editMode ? QStringLiteral("Fertig") : QStringLiteral("Bearbeiten"));
    m_edit->setEnabled(any);
    m_category->setEnabled(any);
    m_checked->setEnabled(any);
    // The caption names what a click will do, not the present state: a checked item offers "Als
    // ungeprüft markieren".
    m_checked->setText(any && item.isDocumentChecked() ? QStringLiteral("Als ungeprüft markieren")
                                                       : QStringLiteral("Als geprüft markieren"));
}

} // namespace QOR
