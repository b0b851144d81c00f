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
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace QOR {

namespace {
QString& rememberedCategory()
{
    static QString id;
    return id;
}

bool typeIs(const QModelIndex& index, ItemData::Type type)
{
    const QVariant v = index.data(TypeRole);
    return v.isValid() && v.canConvert<ItemData::Type>() && v.value<ItemData::Type>() == type;
}

const char* const kSource = "services\\finance\\overview\\bookingoverviewnavigation";
} // namespace

// The rows of the overview's filter model the navigation shows: groups and categories in that
// model's order. Without the booking rows the view keeps no hidden row per booking, which every
// new filter or sort would have to move.
class NavigationCategoryModel : public QSortFilterProxyModel
{
public:
    explicit NavigationCategoryModel(BookingOverviewFilterModel* source, QObject* parent)
        : QSortFilterProxyModel(parent), m_source(source)
    {
        setSourceModel(source);
    }
    // The view's sort request is the overview's own: this model keeps the order it is given.
    void sort(int column, Qt::SortOrder order) override
    {
        if (m_source)
            m_source->sort(column, order);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        const QModelIndex i = m_source->index(sourceRow, 0, sourceParent);
        const int type = m_source->nodeType(i);
        return (type ? type : typeOfIndex(i)) != ItemData::BookingData;
    }

private:
    static int typeOfIndex(const QModelIndex& i)
    {
        const QVariant v = i.data(TypeRole);
        return v.isValid() && v.canConvert<ItemData::Type>() ? int(v.value<ItemData::Type>()) : 0;
    }
    BookingOverviewFilterModel* m_source;
};

QString BookingOverviewNavigation::currentCategoryId() { return rememberedCategory(); }
void BookingOverviewNavigation::setCurrentCategoryId(const QString& id) { rememberedCategory() = id; }

BookingOverviewNavigation::BookingOverviewNavigation(BookingOverviewFilterModel* model, QWidget* parent)
    : QFrame(parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("BookingOverviewNavigation"));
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
    setHeaderText(QStringLiteral("Meine Buchungen"));
    headerLayout->addWidget(m_headerIcon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    headerLayout->addWidget(m_headerLabel, 0);
    headerLayout->addStretch(0);

    m_tree = new BookingOverviewTreeView(this);
    m_tree->setObjectName(QStringLiteral("navi-tree"));
    if (m_model)
        m_categories = new NavigationCategoryModel(m_model, this);
    m_tree->setModel(m_categories);
    if (m_categories)
        for (int r = 0; r < m_categories->rowCount(); ++r) {
            const QModelIndex i = m_categories->index(r, 0);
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
    connect(m_addButton, &QPushButton::clicked, this, &BookingOverviewNavigation::belegHinzufuegen);
    m_addButton->hide();

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 10, 0, 10);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_addButton);
    buttonRow->addStretch(1);

    if (m_model) {
        connect(m_model, &BookingOverviewFilterModel::filterChanged, m_tree, &BookingOverviewTreeView::updateCurrentSelection);
        connect(m_model, &BookingOverviewFilterModel::filterReseted, m_tree, &BookingOverviewTreeView::updateCurrentSelection);
    }
    connect(m_tree, &BookingOverviewTreeView::newSelection, this, &BookingOverviewNavigation::slotNewSelection);
    connect(m_tree, &BookingOverviewTreeView::selectionUpdated, this,
            [this](const QModelIndex& i) { emit selectionUpdated(toModel(i)); });
    if (m_model) {
        connect(m_model, &BookingOverviewFilterModel::sortChanged, m_tree, &BookingOverviewTreeView::updateCurrentSelection);
        connect(m_model, &BookingOverviewFilterModel::modelChanged, m_tree, QOverload<>::of(&QWidget::repaint));
        connect(m_model, &BookingOverviewFilterModel::filterChanged, this, &BookingOverviewNavigation::hideAllMyBookings);
        connect(m_model, &BookingOverviewFilterModel::filterReseted, this, &BookingOverviewNavigation::hideAllMyBookings);
    }

    expandCategories();

    layout->addWidget(header, 1);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_emptyLabel, 1);
    layout->addLayout(buttonRow, 0);

    setStyleSheet(rs_replaceMacroText(
        QStringLiteral("QOR--BookingOverviewNavigation { background-color: $COLOR(COLOR_BOOKINGS_TREEVIEW_BACKGROUND); }")));
}

BookingOverviewNavigation::~BookingOverviewNavigation() = default;

QModelIndex BookingOverviewNavigation::currentIndex() const
{
    return m_tree->selectionModel() ? toModel(m_tree->selectionModel()->currentIndex()) : QModelIndex();
}

QModelIndex BookingOverviewNavigation::toModel(const QModelIndex& treeIndex) const
{
    return m_categories && treeIndex.model() == m_categories ? m_categories->mapToSource(treeIndex) : treeIndex;
}

QModelIndex BookingOverviewNavigation::toTree(const QModelIndex& modelIndex) const
{
    return m_categories && modelIndex.model() == m_model ? m_categories->mapFromSource(modelIndex) : modelIndex;
}

void BookingOverviewNavigation::setHeaderText(const QString& text)
{
    if (!m_headerLabel) {
        qor_logAssert(kSource, 0, QStringLiteral("m_headerlabel != nullptr m_headerlabel ist nicht initialisiert"));
        return;
    }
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

void BookingOverviewNavigation::setEmpty(bool empty)
{
    m_emptyLabel->setVisible(empty);
    m_tree->setVisible(!empty);
}

void BookingOverviewNavigation::slotNewSelection(QModelIndex p_newindex)
{
    rememberedCategory() = p_newindex.data(CategoryIdRole).toString();
    emit newSelection(toModel(p_newindex));
}

void BookingOverviewNavigation::unhideRows(const QModelIndex& parent)
{
    if (!m_categories)
        return;
    // Only rows that are hidden are shown again: showing a row costs the view a new layout.
    const int rows = m_categories->rowCount(parent);
    for (int r = 0; r < rows; ++r)
        if (m_tree->isRowHidden(r, parent))
            m_tree->setRowHidden(r, parent, false);
}

void BookingOverviewNavigation::unhideAll()
{
    // Rows are hidden at two places only (see hideZeroBookingsCategory): the groups and the
    // categories right below the first group. Reading deeper would make the category model
    // filter every booking row of every category.
    unhideRows(QModelIndex());
    if (m_categories && m_categories->rowCount() > 0)
        unhideRows(m_categories->index(0, 0));
}

void BookingOverviewNavigation::hideZeroBookingsCategory()
{
    if (!m_categories || m_categories->rowCount() == 0)
        return;
    const QModelIndex first = m_categories->index(0, 0);
    for (int c = 0; c < m_categories->rowCount(first); ++c)
        if (m_model->bookingCount(toModel(m_categories->index(c, 0, first))) < 1)
            m_tree->setRowHidden(c, first, true);
    for (int r = 0; r < m_categories->rowCount(); ++r) {
        const QModelIndex i = m_categories->index(r, 0);
        if (i.isValid() && m_model->bookingCount(toModel(i)) < 1)
            m_tree->setRowHidden(r, QModelIndex(), true);
    }
}

void BookingOverviewNavigation::collapseGroup(const QString& p_categoryId)
{
    if (!m_categories)
        return;
    for (int r = 0; r < m_categories->rowCount(); ++r) {
        const QModelIndex group = m_categories->index(r, 0);
        if (group.data(CategoryIdRole) == QVariant(p_categoryId)) {
            m_tree->collapse(group);
            return;
        }
    }
}

void BookingOverviewNavigation::hideAllMyBookings()
{
    if (!m_categories)
        return;
    unhideAll();
    hideZeroBookingsCategory();
    // The groups that list every booking themselves stay closed.
    collapseGroup(TaxCategory_NichtFuerMeineVezave);
    collapseGroup(TaxCategory_AlleBuchungen);
    collapseGroup(TaxCategory_UngepruefteBelege);
}

void BookingOverviewNavigation::expandCategories()
{
    if (!m_categories)
        return;
    unhideAll();
    for (int r = 0; r < m_categories->rowCount(); ++r)
        m_tree->expand(m_categories->index(r, 0));
    hideZeroBookingsCategory();
    collapseGroup(TaxCategory_NichtFuerMeineVezave);
    collapseGroup(TaxCategory_AlleBuchungen);
    collapseGroup(TaxCategory_UngepruefteBelege);
}

void BookingOverviewNavigation::restoreSelection()
{
    if (!m_model)
        return;
    const QModelIndex found = BookingOverviewShared::findCategoryId(m_model, QModelIndex(), rememberedCategory());
    if (found.isValid() && typeIs(found, ItemData::CategoryData)) {
        QModelIndex index = toTree(found);
        // A category the view does not show (hidden, or inside a closed group) stands for its group.
        if (index.isValid() && m_tree->isRowHidden(index.row(), index.parent()))
            index = index.parent();
        while (index.isValid() && index.parent().isValid() && m_categories->rowCount(index) > 0
               && m_tree->isRowHidden(0, index))
            index = index.parent();
        if (index.isValid()) {
            m_tree->setCurrentIndex(index);
            return;
        }
    }
    if (!m_categories)
        return;
    for (int r = 0; r < m_categories->rowCount(); ++r) {
        const QModelIndex i = m_categories->index(r, 0);
        if (typeIs(i, ItemData::CategoryData) && !m_tree->isRowHidden(r, QModelIndex())) {
            m_tree->setCurrentIndex(i);
            return;
        }
    }
}

void BookingOverviewNavigation::selectSilently(const QModelIndex& index)
{
    disconnect(m_tree, &BookingOverviewTreeView::newSelection, this, &BookingOverviewNavigation::slotNewSelection);
    rememberedCategory() = index.data(CategoryIdRole).toString();
    restoreSelection();
    connect(m_tree, &BookingOverviewTreeView::newSelection, this, &BookingOverviewNavigation::slotNewSelection);
}

QStringList BookingOverviewNavigation::slotBelegHinzufuegen()
{
    if (!rsCloudAccessManager::getInstance()->isLoggedIn()) {
        rsCloudLoginDialog::showIfNeed(this, AutomaticAccounts::Box);
        if (!rsCloudAccessManager::getInstance()->isLoggedIn())
            return QStringList();
    }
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
    const QList<QPair<QString, QStringList>> ids = dialog.getBoxItemIds();
    BookingFactory::instance()->createPlaceHolderBoxItems(ids);
    QStringList out;
    if (!ids.isEmpty()) {
        rememberedCategory() = TaxCategory_UngepruefteBelege;
        for (const auto& p : ids)
            out << p.first;
    }
    return out;
}

} // namespace QOR
