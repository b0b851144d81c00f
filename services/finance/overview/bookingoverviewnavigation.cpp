/*
 * Drives a category tree over a filter model and decides, row by row, which groups, categories and
 * bookings the view shows. A filter change runs hideAllMyBookings, which first shows rows again
 * and then hides empty groups and the bookings of three fixed groups; the order matters because
 * the hiding steps never show anything. A selection in the tree goes through slotNewSelection,
 * which stores the category id in one static string shared by the instances and then emits
 * newSelection. restoreSelection turns that id back into a visible row. The model can be null, so
 * the methods that walk it return at once in that case.
 */
#include "bookingoverviewnavigation.h"
#include "bookingoverviewfiltermodel.h"
#include "bookingoverviewmodel.h"
#include "bookingoverviewtreeview.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/icon.h"
#include "QorSdkGui/imagecontainer.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/palette.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/cloud/automatichelper.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include "kgui20/bookings/boxitemupload.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/interaction.h"
#include "qorservices512/appcontext.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QOR {

namespace {
// The function-local static is created on first use and handed out by reference, so callers both
// read and assign it. It belongs to no instance: a selection made in one navigation decides what
// restoreSelection picks in another.
QString& rememberedCategory()
{
    static QString id;
    return id;
}

// An invalid index or a row without TypeRole data gives an invalid QVariant and so answers false,
// which lets callers pass an index without checking it first.
bool typeIs(const QModelIndex& index, ItemData::Type type)
{
    const QVariant v = index.data(TypeRole);
    return v.isValid() && v.canConvert<ItemData::Type>() && v.value<ItemData::Type>() == type;
}

const char* const kSource = "services\\finance\\overview\\bookingoverviewnavigation";
} // namespace

QString BookingOverviewNavigation::currentCategoryId() { return rememberedCategory(); }
void BookingOverviewNavigation::setCurrentCategoryId(const QString& id) { rememberedCategory() = id; }

BookingOverviewNavigation::BookingOverviewNavigation(BookingOverviewFilterModel* model, QWidget* parent)
    : QFrame(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("BookingOverviewNavigation"));
    // The cast gives null when the shared proxy is not a BookingOverviewFilterModel, so m_model
    // can stay null even here. The later checks of m_model rest on this.
    m_model = model ? model : qobject_cast<BookingOverviewFilterModel*>(BookingOverviewShared::instance()->proxyModel());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(this);
    header->setFixedHeight(40);
    header->setMinimumWidth(10);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, Palette::color(QStringLiteral("COLOR_BOOKINGS_TREEVIEW_HEADER_BACKGROUND")));
    header->setPalette(pal);
    // A plain child QWidget does not paint its palette's Window colour by itself; without this
    // flag the header colour set above would not show.
    header->setAutoFillBackground(true);
    auto* headerLayout = new QHBoxLayout(header);

    m_headerIcon = new ImageContainer(QString(), QSize(-1, -1), header);
    m_headerIcon->setImage(QorServices::AppContext::isVelmoVersion() ? QStringLiteral("ICON_BUCHUNGSUEBERSICHT")
                                                                      : QStringLiteral("ICON_ORVIK_BANKING_HELL"),
                           QSize(24, 24));
    m_headerLabel = new Label(header);
    m_headerLabel->setObjectName(QStringLiteral("navi-header-title"));
    m_headerLabel->setFont(Font::semibold(3));
    m_headerLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Must come after m_headerLabel is created, since setHeaderText logs an assertion and returns
    // while the label is null.
    setHeaderText(QStringLiteral("Meine Buchungen"));
    headerLayout->addWidget(m_headerIcon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    headerLayout->addWidget(m_headerLabel, 0);
    headerLayout->addStretch(0);

    m_tree = new BookingOverviewTreeView(this);
    m_tree->setObjectName(QStringLiteral("navi-tree"));
    m_tree->setModel(m_model);
    if (m_model)
        for (int r = 0; r < m_model->rowCount(); ++r) {
            const QModelIndex i = m_model->index(r, 0);
            if (i.data(CategoryIdRole).toString() == TaxCategory_FuerMeineVezave)
                m_tree->expand(i);
        }

    m_emptyLabel = new Label(this);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setFont(Font::semibold(3));
    m_emptyLabel->hide();

    m_addButton = new Button(KnownButtonStrings::BelegeHinzufuegen(), this);
    m_addButton->setProperty("buttonStyle", 2);
    m_addButton->setIcon(Icon(QStringLiteral("BLAUPLUS")));
    m_addButton->setIconSize(QSize(24, 24));
    m_addButton->setObjectName(QStringLiteral("navi-add-button"));
    // Signal to signal: a click only announces the wish to add receipts. The upload starts when a
    // receiver of belegHinzufuegen calls slotBelegHinzufuegen.
    connect(m_addButton, &QPushButton::clicked, this, &BookingOverviewNavigation::belegHinzufuegen);
    // Hidden by default, so a page that wants the button has to call setAddButtonVisible(true).
    m_addButton->hide();

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 10, 0, 10);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_addButton);
    buttonRow->addStretch(1);

    if (m_model) {
        // Directly connected slots run in the order of their connection, so on filterChanged and
        // filterReseted the tree updates its current selection before hideAllMyBookings changes
        // the hidden rows.
        connect(m_model, &BookingOverviewFilterModel::filterChanged, m_tree, &BookingOverviewTreeView::updateCurrentSelection);
        connect(m_model, &BookingOverviewFilterModel::filterReseted, m_tree, &BookingOverviewTreeView::updateCurrentSelection);
    }
    connect(m_tree, &BookingOverviewTreeView::newSelection, this, &BookingOverviewNavigation::slotNewSelection);
    connect(m_tree, &BookingOverviewTreeView::selectionUpdated, this, &BookingOverviewNavigation::selectionUpdated);
    if (m_model) {
        connect(m_model, &BookingOverviewFilterModel::sortChanged, m_tree, &BookingOverviewTreeView::updateCurrentSelection);
        // repaint has several overloads; QOverload<> picks the one without parameters, which fits
        // whatever arguments the signal carries.
        connect(m_model, &BookingOverviewFilterModel::modelChanged, m_tree, QOverload<>::of(&QWidget::repaint));
        connect(m_model, &BookingOverviewFilterModel::filterChanged, this, &BookingOverviewNavigation::hideAllMyBookings);
        connect(m_model, &BookingOverviewFilterModel::filterReseted, this, &BookingOverviewNavigation::hideAllMyBookings);
    }

    // Brings the rows into their starting state, as no filter signal has arrived yet. It needs
    // both the tree and its model in place.
    expandCategories();

    // The fixed height of 40 caps the header in spite of its stretch of 1. Spare height therefore
    // goes to the tree or to the empty text, whichever setEmpty leaves visible.
    layout->addWidget(header, 1);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_emptyLabel, 1);
    layout->addLayout(buttonRow, 0);

    // Qt style sheets write the namespace separator of a class name as two hyphens, hence QOR-- in
    // the selector. The $COLOR macro has to be replaced before Qt parses the sheet.
    setStyleSheet(rs_replaceMacroText(
        QStringLiteral("QOR--BookingOverviewNavigation { background-color: $COLOR(COLOR_BOOKINGS_TREEVIEW_BACKGROUND); }")));
}

BookingOverviewNavigation::~BookingOverviewNavigation() = default;

QModelIndex BookingOverviewNavigation::currentIndex() const
{
    // A view without a model has no selection model; callers then get an invalid index and must be
    // ready for it.
    return m_tree->selectionModel() ? m_tree->selectionModel()->currentIndex() : QModelIndex();
}

void BookingOverviewNavigation::setHeaderText(const QString& text)
{
    if (!m_headerLabel) {
        qor_logAssert(kSource, 0, QStringLiteral("m_headerlabel != nullptr m_headerlabel ist nicht initialisiert"));
        return;
    }
    // The text is escaped because the label receives it inside HTML: an ampersand or angle bracket
    // in a title is displayed as typed instead of being read as markup.
    m_headerLabel->setText(
        rs_replaceMacroText(QStringLiteral("<span style=\"color:$COLOR(COLOR_BOOKINGS_TREEVIEW_HEADER_FONTCOLOR);\">%1</span>")
                                .arg(text.toHtmlEscaped())));
}

void BookingOverviewNavigation::setHeaderIcon(const QString& iconName)
{
    if (!m_headerIcon) {
        qor_logAssert(kSource, 0, QStringLiteral("m_headericon != nullptr m_headericon ist nicht initialisiert"));
        return;
    }
    m_headerIcon->setImage(iconName, QSize(24, 24));
}

void BookingOverviewNavigation::setAddButtonVisible(bool on) { m_addButton->setVisible(on); }
void BookingOverviewNavigation::focusAddButton() { m_addButton->setFocus(); }
void BookingOverviewNavigation::setEmptyText(const QString& text) { m_emptyLabel->setText(text); }

// Tree and text are switched together, so one of them is shown and the other hidden. The text
// itself comes from setEmptyText and is kept while hidden.
void BookingOverviewNavigation::setEmpty(bool empty)
{
    m_emptyLabel->setVisible(empty);
    m_tree->setVisible(!empty);
}

void BookingOverviewNavigation::slotNewSelection(QModelIndex p_newindex)
{
    // Stored before the signal goes out, so a receiver that asks for currentCategoryId or calls
    // restoreSelection already works with the new category.
    rememberedCategory() = p_newindex.data(CategoryIdRole).toString();
    emit newSelection(p_newindex);
}

// Names the groups whose bookings stay out of the tree. The list has to match the hideMyBooking
// calls in hideAllMyBookings and expandCategories: a group missing here would have its bookings
// shown and hidden again on each filter change.
bool BookingOverviewNavigation::hidesBookings(const QModelIndex& group)
{
    const QString id = group.data(CategoryIdRole).toString();
    return id == TaxCategory_NichtFuerMeineVezave || id == TaxCategory_AlleBuchungen || id == TaxCategory_UngepruefteBelege;
}

void BookingOverviewNavigation::unhideRows(const QModelIndex& parent, bool bookings)
{
    if (!m_model)
        return;
    // Only rows that are hidden are shown again: asking is cheap while none is hidden, showing a
    // row costs a look-up among the view's persistent indexes and a new layout.
    const int rows = m_model->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = m_model->index(r, 0, parent);
        // A result of 0 makes both tests below fall back to typeIs, which reads the type through
        // TypeRole; any other value is compared directly and spares the QVariant.
        const int type = m_model->nodeType(i);
        const bool category = type ? type == ItemData::CategoryData : typeIs(i, ItemData::CategoryData);
        // Categories are shown again whatever the bookings flag says, and the walk goes down into
        // them even if they were visible, since rows further below may be hidden.
        if (category) {
            if (m_tree->isRowHidden(r, parent))
                m_tree->setRowHidden(r, parent, false);
            unhideRows(i);
        } else if (bookings && (type ? type == ItemData::BookingData : typeIs(i, ItemData::BookingData))
                   && m_tree->isRowHidden(r, parent)) {
            m_tree->setRowHidden(r, parent, false);
        }
    }
}

void BookingOverviewNavigation::hideBookingRows(const QModelIndex& parent)
{
    if (!m_model)
        return;
    for (int r = 0; r < m_model->rowCount(parent); ++r) {
        const QModelIndex i = m_model->index(r, 0, parent);
        if (typeIs(i, ItemData::CategoryData))
            hideBookingRows(i);
        else if (typeIs(i, ItemData::BookingData))
            m_tree->setRowHidden(r, parent, true);
    }
}

void BookingOverviewNavigation::hideBookings()
{
    if (!m_model)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r)
        hideBookingRows(m_model->index(r, 0));
}

// Collapses the first top-level group with this id and hides the booking rows directly below it.
// Its subcategories stay as they are, and an id that no group carries changes nothing.
void BookingOverviewNavigation::hideMyBooking(QString p_categoryId)
{
    if (!m_model)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex group = m_model->index(r, 0);
        if (group.data(CategoryIdRole) != QVariant(p_categoryId))
            continue;
        m_tree->collapse(group);
        // Hiding a row that is hidden already still costs the view a persistent index.
        for (int c = 0; c < m_model->rowCount(group); ++c)
            if (typeIs(m_model->index(c, 0, group), ItemData::BookingData) && !m_tree->isRowHidden(c, group))
                m_tree->setRowHidden(c, group, true);
        return;
    }
}

// Hides rows with a booking count below 1, first the children of the first group and then the
// top-level groups. With top-level counts of 3, 0 and 5 only row 1 disappears. It never shows a
// row whose count has risen again, so callers have to unhide beforehand.
void BookingOverviewNavigation::hideZeroBookingsCategory()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex first = m_model->index(0, 0);
    for (int c = 0; c < m_model->rowCount(first); ++c)
        if (m_model->bookingCount(m_model->index(c, 0, first)) < 1)
            m_tree->setRowHidden(c, first, true);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex i = m_model->index(r, 0);
        if (i.isValid() && m_model->bookingCount(i) < 1)
            m_tree->setRowHidden(r, QModelIndex(), true);
    }
}

void BookingOverviewNavigation::hideAllMyBookings()
{
    if (!m_model)
        return;
    // The bookings of the groups that hide them stay hidden: showing tens of thousands of rows
    // only to hide them again costs the view a persistent index for each, at every keystroke.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // Top-level rows are shown unconditionally, because a group emptied by the previous filter
        // may have bookings under the new one; hideZeroBookingsCategory then removes those that
        // are still empty.
        m_tree->setRowHidden(r, QModelIndex(), false);
        const QModelIndex group = m_model->index(r, 0);
        unhideRows(group, !hidesBookings(group));
    }
    hideZeroBookingsCategory();
    hideMyBooking(TaxCategory_NichtFuerMeineVezave);
    hideMyBooking(TaxCategory_AlleBuchungen);
    hideMyBooking(TaxCategory_UngepruefteBelege);
}

// Opens the top-level groups, then lets hideMyBooking close the three whose bookings are hidden;
// run the other way round, those three would end up open. Unlike hideAllMyBookings it does not
// show hidden top-level rows again.
void BookingOverviewNavigation::expandCategories()
{
    if (!m_model)
        return;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex i = m_model->index(r, 0);
        unhideRows(i, !hidesBookings(i));
        m_tree->expand(i);
    }
    hideZeroBookingsCategory();
    hideMyBooking(TaxCategory_NichtFuerMeineVezave);
    hideMyBooking(TaxCategory_AlleBuchungen);
    hideMyBooking(TaxCategory_UngepruefteBelege);
}

void BookingOverviewNavigation::restoreSelection()
{
    if (!m_model)
        return;
    QModelIndex index = BookingOverviewShared::findCategoryId(m_model, QModelIndex(), rememberedCategory());
    if (index.isValid() && typeIs(index, ItemData::CategoryData)) {
        // For a hidden category its group is the next choice. A hidden top-level group has no
        // valid parent, so index becomes invalid and the search for the first visible group below
        // takes over.
        if (m_tree->isRowHidden(index.row(), index.parent()))
            index = index.parent();
        // Climbs while the row has children and the first of them is hidden. For example, a
        // category inside a group whose row 0 is hidden gives way to that group. Top-level rows
        // end the climb, because their parent is invalid.
        while (index.isValid() && index.parent().isValid() && m_model->rowCount(index) > 0
               && m_tree->isRowHidden(0, index))
            index = index.parent();
        if (index.isValid()) {
            m_tree->setCurrentIndex(index);
            return;
        }
    }
    // Reached when the remembered id is not found, is not a category or led to no valid row. If no
    // top-level group is visible, the current row is left unchanged.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex i = m_model->index(r, 0);
        if (typeIs(i, ItemData::CategoryData) && !m_tree->isRowHidden(r, QModelIndex())) {
            m_tree->setCurrentIndex(i);
            return;
        }
    }
}

void BookingOverviewNavigation::selectSilently(const QModelIndex& index)
{
    // With this link cut, slotNewSelection cannot run, so newSelection is not emitted;
    // selectionUpdated is still passed on. The link must be restored exactly once at the end, as a
    // second connection would announce each selection twice.
    disconnect(m_tree, &BookingOverviewTreeView::newSelection, this, &BookingOverviewNavigation::slotNewSelection);
    // Done by hand because slotNewSelection is disconnected. If restoreSelection has to move to
    // another row, the id asked for here remains the remembered one.
    rememberedCategory() = index.data(CategoryIdRole).toString();
    restoreSelection();
    connect(m_tree, &BookingOverviewTreeView::newSelection, this, &BookingOverviewNavigation::slotNewSelection);
}

QStringList BookingOverviewNavigation::slotBelegHinzufuegen()
{
    if (!rsCloudAccessManager::getInstance()->isLoggedIn()) {
        // The dialog can be closed without a login, so the state is asked again afterwards. An
        // empty result tells the caller that nothing was uploaded.
        rsCloudLoginDialog::showIfNeed(this, AutomaticAccounts::Box);
        if (!rsCloudAccessManager::getInstance()->isLoggedIn())
            return QStringList();
    }
    // The dialog gets these as one plain list without keys, so the order of the eight entries must
    // be kept.
    const QStringList texts{
        QStringLiteral("Belege hinzufügen"),
        rs_replaceMacroText(QStringLiteral(
            "Fügen Sie weitere Belege Ihrer $TR(ORVIKBOX) hinzu. Aus PDF-Dateien mit Text werden Rechnungsdatum und "
            "Gesamtbetrag ausgelesen; Bilder und gescannte PDF-Dateien werden nicht ausgelesen. Neue Belege stehen "
            "unter „Ohne Kategorie“, bis Sie ihnen eine Kategorie geben.<br><br>Unterstützte Dateiformate sind "
            "PDF, PNG, JPG und GIF.")),
        QStringLiteral("Hochladen"),
        QStringLiteral("Hochgeladene Dateien"),
        QStringLiteral("Dateien hierher ziehen<br>oder"),
        QStringLiteral("Dateien auswählen..."),
        QStringLiteral("Hochladen Beenden"),
        QStringLiteral("Wenn Sie dieses Fenster schließen, werden alle Hochlade-Prozesse beendet!")};
    auto* manager = new BoxItemUploadManager(this);
    BoxItemUploadDialog dialog(manager, texts, m_addButton, 1);
    dialog.adjustSize();
    QorServices::execDialog(&dialog);
    // The dialog lives on the stack, so its results are fetched here, after it has run. Each pair
    // holds an id and a list of strings; the factory receives both, the caller only the ids.
    const QList<QPair<QString, QStringList>> ids = dialog.getBoxItemIds();
    BookingFactory::instance()->createPlaceHolderBoxItems(ids);
    QStringList out;
    if (!ids.isEmpty()) {
        // Changes only the stored id, not the tree: the next restoreSelection looks for this
        // group. Without an upload the previous category stays remembered.
        rememberedCategory() = TaxCategory_UngepruefteBelege;
        for (const auto& p : ids)
            out << p.first;
    }
    return out;
}

} // namespace QOR
