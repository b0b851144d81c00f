#include "bookingoverviewmodel.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include "qorplatformapi512/rslog.h"
#include <QDateTime>
#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>
#include <QSet>
#include <QSize>

namespace QOR {

const QString TaxCategory_UngepruefteBelege = QStringLiteral("799996");
const QString TaxCategory_AlleBuchungen = QStringLiteral("799997");
const QString TaxCategory_NichtFuerMeineVezave = QStringLiteral("799998");
const QString TaxCategory_FuerMeineVezave = QStringLiteral("799999");

bool isBookingOverviewGroupId(const QString& id)
{
    return id == TaxCategory_UngepruefteBelege || id == TaxCategory_AlleBuchungen
           || id == TaxCategory_NichtFuerMeineVezave || id == TaxCategory_FuerMeineVezave;
}

void forEachBookingRow(const QAbstractItemModel& model, const QModelIndex& parent,
                       const std::function<void(const QModelIndex&)>& visit)
{
    const bool underGroup = isBookingOverviewGroupId(parent.data(CategoryIdRole).toString());
    const int rows = model.rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        const QVariant t = i.data(TypeRole);
        if (!t.isValid() || !t.canConvert<ItemData::Type>())
            continue;
        const ItemData::Type type = t.value<ItemData::Type>();
        if (type == ItemData::BookingData)
            visit(i);
        else if (type == ItemData::CategoryData && !underGroup)
            forEachBookingRow(model, i, visit);
    }
}

namespace {
// "dd.MM.yyyy" as QDate::toString writes it, without parsing the format for every booking.
void appendDate(QString& out, const QDate& d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1 || y > 9999) {
        out += d.toString(QStringLiteral("dd.MM.yyyy"));
        return;
    }
    const QChar digits[] = {QLatin1Char(char('0' + day / 10)), QLatin1Char(char('0' + day % 10)), QLatin1Char('.'),
                            QLatin1Char(char('0' + m / 10)),   QLatin1Char(char('0' + m % 10)),   QLatin1Char('.'),
                            QLatin1Char(char('0' + y / 1000)), QLatin1Char(char('0' + y / 100 % 10)),
                            QLatin1Char(char('0' + y / 10 % 10)), QLatin1Char(char('0' + y % 10))};
    out.append(digits, 10);
}

// Date, amount, purpose lines, person, category name and the holder's name, each followed by ";;;".
} // namespace

namespace {
// Everything of the search text but the holder's name.
QString searchTextPrefix(const BoxItem& item, int extra)
{
    const QLatin1String sep(";;;");
    const QString amount = item.getAmount().getText(2);
    const QStringList purpose = item.getPurpose();
    const QString person = item.getPerson();
    const QString category = item.getCategoryName();
    int size = 10 + amount.size() + person.size() + category.size() + extra + 18 + purpose.size();
    for (const QString& p : purpose)
        size += p.size();
    QString text;
    text.reserve(size);
    appendDate(text, item.getDate());
    text += sep;
    text += amount;
    text += sep;
    for (int i = 0; i < purpose.size(); ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += purpose.at(i);
    }
    text += sep;
    text += person;
    text += sep;
    text += category;
    text += sep;
    return text;
}
} // namespace

QString bookingSearchText(const BoxItem& item, const QString& holderName)
{
    QString text = searchTextPrefix(item, holderName.size());
    text += holderName;
    text += QLatin1String(";;;");
    return text;
}


// ---------------------------------------------------------------- ItemData

ItemData::ItemData(Type t, const BoxItem& item, const BookingTaxCategory& c) : type(t), boxItem(item), category(c) {}

ItemData::ItemData(Type t, const BookingTaxCategory& c) : type(t), boxItem(c.getId(), c.getName()), category(c) {}

QVariant ItemData::data(int, int role) const
{
    switch (role) {
    case TypeRole:
        return QVariant::fromValue(type);
    case CategoryIdRole:
        return boxItem.getCategory();
    case CategoryNameRole:
        return boxItem.getCategoryName();
    case BookingTextRole:
        return boxItem.getBookingText();
    case AmountTextRole:
        return boxItem.getAmount().getText(2);
    case DateTextRole:
        return boxItem.getDate().toString(QStringLiteral("dd.MM.yyyy"));
    case PersonRole:
        return boxItem.getPerson();
    case IbanBicRole:
        // One arg call, so a "%1" inside the IBAN is not taken for a place holder.
        return QStringLiteral("%1 / %2").arg(boxItem.getIBAN(), boxItem.getBIC());
    case IbanRole:
        return boxItem.getIBAN();
    case BicRole:
        return boxItem.getBIC();
    case PurposeRole:
        return boxItem.getPurpose().join(QString());
    case LevelRole:
        return level;
    case BookingCountRole:
        return bookingChildren;
    case AssignedRole:
        return boxItem.isAssigned();
    case DocumentsRole:
        return QVariant::fromValue(boxItem.getDocuments());
    case DataPathsRole:
        return boxItem.getDatapathes();
    case AmountRole:
        return QVariant::fromValue(boxItem.getAmount());
    case DateTimeRole:
        return QDateTime(boxItem.getDate(), boxItem.getTime(), Qt::LocalTime);
    case InfoBookingTypeRole:
        return static_cast<int>(boxItem.getInfoBookingType());
    case OpenRole:
        return open;
    case AccountIdRole:
        return boxItem.getAccountID();
    case IdRole:
        return boxItem.getID();
    case BoxItemTypeRole:
        return QVariant::fromValue(boxItem.getType());
    case BoxItemRole:
        return QVariant::fromValue(boxItem);
    case DocumentCheckedRole:
        return boxItem.isDocumentChecked();
    default:
        return QVariant();
    }
}

bool ItemData::setData(const QVariant& value, int role)
{
    if (!value.isValid() || role <= Qt::UserRole)
        return false;
    switch (role) {
    case OpenRole:
        open = value.toBool();
        return false;
    case AssignedRole:
        boxItem.setAssigned(value.toBool());
        return true;
    case ChangeCategoryRole: {
        const QStringList l = value.toStringList();
        return l.size() == 2 && boxItem.changeCategory(l.at(0), l.at(1));
    }
    case DocumentCheckedRole:
        boxItem.setDocumentChecked(value.toBool());
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- ItemDataNode

ItemDataNode::ItemDataNode(const ItemData& data, ItemDataNode* parent) : m_data(data), m_parent(parent)
{
    m_data.level = 0;
    for (const ItemDataNode* p = parent; p; p = p->m_parent)
        if (p->m_data.type != ItemData::RootData)
            ++m_data.level;
}

ItemDataNode::~ItemDataNode() { qDeleteAll(m_children); }

void ItemDataNode::appendChild(ItemDataNode* child)
{
    child->m_row = m_children.size();
    m_children.append(child);
    if (child->m_data.type == ItemData::BookingData)
        ++m_data.bookingChildren;
}

ItemDataNode* ItemDataNode::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int ItemDataNode::row() const
{
    if (!m_parent)
        return 0;
    if (m_row >= 0 && m_row < m_parent->m_children.size() && m_parent->m_children.at(m_row) == this)
        return m_row;
    return m_parent->m_children.indexOf(const_cast<ItemDataNode*>(this));
}

// ---------------------------------------------------------------- BookingOverviewModel

void BookingOverviewModel::registerMetaTypes()
{
    qRegisterMetaType<ItemData::Type>("QOR::ItemData::Type");
    qRegisterMetaType<EuroType>("EuroType");
    qRegisterMetaType<BoxItem>("QOR::BoxItem");
    qRegisterMetaType<BoxItem::Type>(
        (QByteArray(BoxItem::staticMetaObject.className()) + "::Type").constData());
    qRegisterMetaType<BoxDocument>("QOR::BoxDocument");
    qRegisterMetaType<QVector<BoxDocument>>("QVector<QOR::BoxDocument>");
}

BookingOverviewModel::BookingOverviewModel(const QList<ItemData>& records, const QVector<BookingTaxCategory>& categories,
                                           QObject* parent)
    : QAbstractItemModel(parent)
{
    registerMetaTypes();
    build(records, categories);
}

BookingOverviewModel::~BookingOverviewModel()
{
    delete m_root;
    m_root = nullptr;
    BookingOverviewShared* shared = BookingOverviewShared::instance();
    if (shared->initialModel() == this)
        shared->setInitialModel(nullptr);
}

void BookingOverviewModel::updateModel(const QList<ItemData>& records, const QVector<BookingTaxCategory>& categories)
{
    beginResetModel();
    build(records, categories);
    endResetModel();
}

void BookingOverviewModel::build(const QList<ItemData>& records, const QVector<BookingTaxCategory>& categories)
{
    std::fill(std::begin(m_ranked), std::end(m_ranked), false);
    m_categoryKeys.clear();
    m_bookingIndexCache.clear();
    m_recordsByCategory.clear();
    delete m_root;
    m_keys.clear();
    m_root = new ItemDataNode(ItemData(ItemData::RootData, BoxItem(), BookingTaxCategory()), nullptr);
    if (records.isEmpty() || categories.isEmpty())
        return;

    m_searchPrefixes = QVector<QString>(records.size());
    // The places of person and category name once per booking, not per node at the first sort.
    m_personPlaces = textPlaces(records, [](const BoxItem& b) { return b.getPerson(); });
    m_categoryPlaces = textPlaces(records, [](const BoxItem& b) { return b.getCategoryName(); });
    for (int i = 0; i < records.size(); ++i) {
        const BoxItem& b = records.at(i).boxItem;
        if (!b.isValid()) {
            rs_logWarning(QStringLiteral("Buchungsübersicht: Eintrag ohne gültige Kennung ausgelassen (Kategorie %1)")
                              .arg(b.getCategory()));
            continue;
        }
        m_recordsByCategory[b.getCategory()].append(i);
    }

    auto group = [this](const QString& id, const QString& name) {
        auto* n = new ItemDataNode(ItemData(ItemData::CategoryData, BoxItem(id, name), BookingTaxCategory(id, name, 0)),
                                   m_root);
        m_root->appendChild(n);
        return n;
    };
    ItemDataNode* unchecked = group(TaxCategory_UngepruefteBelege, QStringLiteral("Ungeprüfte Belege"));
    ItemDataNode* all = group(TaxCategory_AlleBuchungen, QStringLiteral("Alle Buchungen"));
    ItemDataNode* notRelevant = group(TaxCategory_NichtFuerMeineVezave, QStringLiteral("Nicht für meine Steuer"));
    ItemDataNode* relevant = group(TaxCategory_FuerMeineVezave, QStringLiteral("Für meine Steuer"));

    QSet<QString> placed;
    std::function<void(const BookingTaxCategory&)> mark = [&](const BookingTaxCategory& c) {
        placed.insert(c.getId());
        for (const BookingTaxCategory& s : c.getSubCategories())
            mark(s);
    };
    for (const BookingTaxCategory& top : categories)
        for (const BookingTaxCategory& s : top.getSubCategories())
            mark(s);
    // Entries of a category the tree does not know go under "Ohne Kategorie" with the
    // uncategorised ones, so that every entry is shown and counted somewhere.
    const QString& none = BoxItem::TaxCategory_Unkategorisiert;
    QList<int> orphans;
    for (auto it = m_recordsByCategory.cbegin(); it != m_recordsByCategory.cend(); ++it)
        if (!placed.contains(it.key()) && it.key() != none)
            orphans += it.value();
    if (!orphans.isEmpty()) {
        rs_logWarning(QStringLiteral("Buchungsübersicht: %1 Einträge mit unbekannter Kategorie unter „Ohne Kategorie“")
                          .arg(orphans.size()));
        QList<int>& bucket = m_recordsByCategory[none];
        bucket += orphans;
        std::sort(bucket.begin(), bucket.end());
    }
    auto place = [&](const BookingTaxCategory& s) {
        ItemDataNode* taxGroup = s.getId() == BoxItem::TaxCategory_VezavelicheNichtRelevant ? notRelevant : relevant;
        addCategory(records, s, taxGroup, nullptr, taxGroup, false);
        addCategory(records, s, all, nullptr, all, false);
        addCategory(records, s, unchecked, nullptr, unchecked, true);
    };
    for (const BookingTaxCategory& top : categories)
        for (const BookingTaxCategory& s : top.getSubCategories())
            place(s);
    if (!placed.contains(none) && m_recordsByCategory.contains(none))
        place(BookingTaxCategory(none, QStringLiteral("Ohne Kategorie"), 1));
    m_recordsByCategory.clear();
    m_searchPrefixes.clear();
    m_personPlaces.clear();
    m_categoryPlaces.clear();
    buildSortKeys();
    m_ranked[0] = m_ranked[2] = true;
}

void BookingOverviewModel::buildSortKeys()
{
    // Breadth first, so that the children of one node lie side by side.
    m_keys.clear();
    QVector<ItemDataNode*> queue{m_root};
    int count = 0;
    for (int q = 0; q < queue.size(); ++q) {
        ItemDataNode* n = queue[q];
        n->firstChildSlot = queue.size() - 1;
        for (int i = 0; i < n->childCount(); ++i)
            queue << n->child(i);
        count += n->childCount();
    }
    m_keys.resize(count);
    for (int i = 1; i < queue.size(); ++i) {
        ItemDataNode* n = queue[i];
        const ItemData& d = n->data();
        BookingSortKey& k = m_keys[i - 1];
        k.node = n;
        k.day = d.boxItem.getDate().toJulianDay();
        k.cents = d.boxItem.getAmount().getCent();
        k.type = int(d.type);
        k.boxType = int(d.boxItem.getType());
        for (int r = 0; r < 3; ++r)
            k.rank[r] = d.textRank[r];
        n->slot = i - 1;
    }
}

ItemDataNode* BookingOverviewModel::addCategory(const QList<ItemData>& records, const BookingTaxCategory& k,
                                                ItemDataNode* parent, ItemDataNode* holder, ItemDataNode* group,
                                                bool receiptsOnly)
{
    const QString key = (parent ? parent->data().boxItem.getCategoryName() : QString()) + k.getName();
    ItemDataNode* kNode = nullptr;
    ItemDataNode* target = nullptr;
    const auto found = m_categoryKeys.constFind(key);
    if (found != m_categoryKeys.constEnd()) {
        kNode = found.value();
        target = holder ? holder : kNode;
    } else {
        ItemDataNode* owner = holder ? holder : parent;
        kNode = new ItemDataNode(ItemData(ItemData::CategoryData, k), owner);
        owner->appendChild(kNode);
        m_categoryKeys.insert(key, holder ? holder : kNode);
        target = holder ? holder : kNode;
    }
    // The search texts are made while the model is built, so that the first letter typed does not
    // wait for them; the part before the holder's name once per booking.
    const QString targetName = target->data().category.getName().toCaseFolded() + QLatin1String(";;;");
    const QString groupName = group->data().category.getName().toCaseFolded() + QLatin1String(";;;");
    for (int i : m_recordsByCategory.value(k.getId())) {
        const ItemData& r = records.at(i);
        if (receiptsOnly && (r.boxItem.getType() != BoxItem::Receipt || r.boxItem.isDocumentChecked()))
            continue;
        QString& prefix = m_searchPrefixes[i];
        if (prefix.isNull())
            prefix = searchTextPrefix(r.boxItem, 0).toCaseFolded();
        auto* n = new ItemDataNode(r, target);
        n->setCategory(k);
        n->data().foldedSearchText = prefix + targetName;
        n->data().textRank[0] = m_personPlaces.value(i, -1);
        n->data().textRank[2] = m_categoryPlaces.value(i, -1);
        target->appendChild(n);
        auto* g = new ItemDataNode(r, group);
        g->data().foldedSearchText = prefix + groupName;
        g->data().textRank[0] = n->data().textRank[0];
        g->data().textRank[2] = n->data().textRank[2];
        group->appendChild(g);
    }
    for (const BookingTaxCategory& k2 : k.getSubCategories())
        addCategory(records, k2, kNode, target, group, receiptsOnly);
    return kNode;
}

ItemDataNode* BookingOverviewModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const BookingSortKey*>(index.internalPointer())->node : m_root;
}

QModelIndex BookingOverviewModel::index(int row, int column, const QModelIndex& parent) const
{
    // Called twice per comparison while a proxy sorts: the bounds are checked by child() alone.
    if (!m_root || column != 0 || (parent.isValid() && (parent.column() != 0 || parent.model() != this)))
        return QModelIndex();
    // The child's entry is found from the parent's: the child itself is not read.
    const ItemDataNode* p = nodeOf(parent);
    if (row < 0 || row >= p->childCount() || p->firstChildSlot < 0)
        return QModelIndex();
    return createIndex(row, column, const_cast<BookingSortKey*>(&m_keys[p->firstChildSlot + row]));
}

QModelIndex BookingOverviewModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    ItemDataNode* p = nodeOf(child)->parentNode();
    if (!p || p == m_root)
        return QModelIndex();
    return createIndex(p->row(), 0, const_cast<BookingSortKey*>(keyOf(p)));
}

int BookingOverviewModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root)
        return 0;
    return nodeOf(parent)->childCount();
}

const ItemData* BookingOverviewModel::record(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return &nodeOf(index)->data();
}

int BookingOverviewModel::columnCount(const QModelIndex&) const { return 1; }

QVariant BookingOverviewModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::SizeHintRole)
        return QSize(-1, 30);
    if (!index.isValid() || (role != Qt::DisplayRole && role < Qt::UserRole))
        return QVariant();
    return nodeOf(index)->data().data(index.column(), role);
}

bool BookingOverviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    ItemDataNode* n = nodeOf(index);
    if (!n->data().setData(value, role))
        return false;
    n->data().searchText.clear();
    n->data().foldedSearchText.clear();
    std::fill(std::begin(m_ranked), std::end(m_ranked), false);
    emit dataChangedBooking(n->data().boxItem);
    return true;
}

namespace {
int rankSlot(int role)
{
    switch (role) {
    case PersonRole: return 0;
    case PurposeRole: return 1;
    case CategoryNameRole: return 2;
    default: return -1;
    }
}

// The rank of each of count texts in locale order, equal texts one rank; each distinct text is
// compared once.
QVector<int> localeRanks(int count, const std::function<QString(int)>& textAt)
{
    QHash<QString, int> places;
    QVector<QString> texts;
    QVector<int> placeOf(count);
    for (int i = 0; i < count; ++i) {
        const QString t = textAt(i);
        auto it = places.find(t);
        if (it == places.end()) {
            it = places.insert(t, texts.size());
            texts << t;
        }
        placeOf[i] = it.value();
    }
    QVector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&texts](int a, int b) { return QString::localeAwareCompare(texts[a], texts[b]) < 0; });
    QVector<int> rank(texts.size());
    int r = 0;
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0 && QString::localeAwareCompare(texts[order[i - 1]], texts[order[i]]) != 0)
            ++r;
        rank[order[i]] = r;
    }
    for (int& p : placeOf)
        p = rank[p];
    return placeOf;
}

} // namespace

QVector<int> BookingOverviewModel::textPlaces(const QList<ItemData>& records,
                                              const std::function<QString(const BoxItem&)>& textOf)
{
    return localeRanks(records.size(), [&](int i) { return textOf(records.at(i).boxItem); });
}

int BookingOverviewModel::textRank(const ItemData& record, int role) const
{
    const int slot = rankedSlot(role);
    return slot < 0 ? -1 : record.textRank[slot];
}

int BookingOverviewModel::rankedSlot(int role) const
{
    const int slot = rankSlot(role);
    if (slot < 0 || !m_root)
        return -1;
    if (!m_ranked[slot]) {
        // Each distinct text is compared once: a sort then compares two numbers per step.
        QVector<const ItemData*> all;
        all.reserve(m_keys.size());
        for (const BookingSortKey& k : m_keys)
            all << &k.node->data();
        const QVector<int> rank = localeRanks(all.size(), [&all, slot](int i) {
            // The role's text (ItemData::data) without a variant.
            const BoxItem& b = all[i]->boxItem;
            return slot == 0 ? b.getPerson() : slot == 1 ? b.getPurpose().join(QString()) : b.getCategoryName();
        });
        for (int i = 0; i < all.size(); ++i)
            all[i]->textRank[slot] = rank[i];
        for (const BookingSortKey& k : m_keys)
            k.rank[slot] = k.node->data().textRank[slot];
        m_ranked[slot] = true;
    }
    return slot;
}

QList<QPersistentModelIndex> BookingOverviewModel::bookingIndexes(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return {};
    const QPersistentModelIndex key(parent);
    const auto cached = m_bookingIndexCache.constFind(key);
    if (cached != m_bookingIndexCache.constEnd())
        return cached.value();
    QList<QPersistentModelIndex> out;
    forEachBookingRow(*this, parent, [&out](const QModelIndex& i) { out << QPersistentModelIndex(i); });
    m_bookingIndexCache.insert(key, out);
    return out;
}

} // namespace QOR
