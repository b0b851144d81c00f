#pragma once
#include "kcore20/bookings/bookingtaxcategory.h"
#include "kcore20/bookings/boxitem.h"
#include <QAbstractItemModel>
#include <QList>
#include <QMap>
#include <QPersistentModelIndex>
#include <QVector>
#include <functional>
#include <vector>

namespace QOR {

// Ids of the four groups; they share the name space of the tax categories.
extern const QString TaxCategory_UngepruefteBelege;   // "799996"
extern const QString TaxCategory_AlleBuchungen;       // "799997"
extern const QString TaxCategory_NichtFuerMeineVezave; // "799998"
extern const QString TaxCategory_FuerMeineVezave;     // "799999"
bool isBookingOverviewGroupId(const QString& id);

// Visits the booking rows below parent the way the overview counts them: its booking rows, and,
// below a node that is not a group, those of its category rows too (a group lists each of its
// bookings itself). Rows without a node type are passed over.
void forEachBookingRow(const QAbstractItemModel& model, const QModelIndex& parent,
                       const std::function<void(const QModelIndex&)>& visit);

// The text the overview's search looks in: date, amount, purpose lines, person, category name
// and the name of the node that holds the booking, each followed by ";;;".
QString bookingSearchText(const BoxItem& item, const QString& holderName);

// Item-data roles of the overview's views.
enum BookingOverviewRole {
    TypeRole = Qt::UserRole + 1,
    CategoryIdRole,
    CategoryNameRole,
    BookingTextRole,
    AmountTextRole,
    DateTextRole,
    PersonRole,
    IbanBicRole,
    IbanRole,
    BicRole,
    PurposeRole,
    LevelRole,
    BookingCountRole,
    AssignedRole,
    DocumentsRole,
    DataPathsRole,
    AmountRole,
    DateTimeRole,
    InfoBookingTypeRole,
    OpenRole,
    AccountIdRole,
    ChangeCategoryRole,
    IdRole,
    BoxItemTypeRole,
    BoxItemRole,
    DocumentCheckedRole
};

// The record of one node of the overview tree.
class ItemData
{
public:
    enum Type : qint32 { RootData = 1, CategoryData = 2, BookingData = 3 };

    ItemData(Type type, const BoxItem& item, const BookingTaxCategory& category);
    ItemData(Type type, const BookingTaxCategory& category);

    QVariant data(int column, int role) const;
    // True for the edits the host must store (used, category, checked).
    bool setData(const QVariant& value, int role);

    Type type;
    BoxItem boxItem;
    BookingTaxCategory category;
    int level = 0;
    int bookingChildren = 0;
    bool open = false;

    // Kept for the filter model, dropped when the record changes: the text the search looks in
    // (built on first use), and the same case-folded in two parts (made with the model): all but
    // the holder's name, shared by every node of the booking, and the holder's name with its
    // ";;;", shared by the holder's children.
    mutable QString searchText;
    mutable QString foldedSearchText;
    mutable QString foldedHolderText;
    // Whether the folded search text, both parts read as one, holds the folded needle.
    bool foldedSearchContains(const QString& needle) const;
    // The places of person, purpose and category name in their sort order (BookingOverviewModel::textRank).
    mutable int textRank[3] = {-1, -1, -1};
};

class ItemDataNode
{
public:
    ItemDataNode(const ItemData& data, ItemDataNode* parent);
    ~ItemDataNode();
    ItemDataNode(const ItemDataNode&) = delete;
    ItemDataNode& operator=(const ItemDataNode&) = delete;

    void appendChild(ItemDataNode* child);
    ItemDataNode* child(int row) const;
    int childCount() const { return m_children.size(); }
    int row() const;
    ItemDataNode* parentNode() const { return m_parent; }
    void setCategory(const BookingTaxCategory& category) { m_data.category = category; }
    ItemData& data() { return m_data; }
    const ItemData& data() const { return m_data; }
    // Position of the node's entry in the model's table of sort keys, and of its first child's
    // entry (the children's entries follow one another).
    int slot = -1;
    int firstChildSlot = -1;

private:
    ItemData m_data;
    QList<ItemDataNode*> m_children;
    ItemDataNode* m_parent;
    int m_row = -1;   // position in the parent's list, kept by appendChild
};

// What a sort compares of one node, kept in one table with the entries of siblings side by side,
// so that sorting many rows reads a few megabytes instead of every record: the indexes of the model
// point at these entries.
struct BookingSortKey
{
    ItemDataNode* node = nullptr;
    qint64 day = 0;     // QDate::toJulianDay
    qint64 cents = 0;
    int type = 0;       // ItemData::Type
    int boxType = 0;    // BoxItem::Type
    mutable int rank[3] = {-1, -1, -1};   // person, purpose, category name
};

// The tree behind the booking overview: four groups, their categories and the bookings.
class BookingOverviewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    BookingOverviewModel(const QList<ItemData>& records, const QVector<BookingTaxCategory>& categories,
                         QObject* parent = nullptr);
    ~BookingOverviewModel() override;

    void updateModel(const QList<ItemData>& records, const QVector<BookingTaxCategory>& categories);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The booking rows under a node; below a group only its direct bookings.
    virtual QList<QPersistentModelIndex> bookingIndexes(const QModelIndex& parent) const;

    static void registerMetaTypes();
    // The record behind an index of this model, null for an invalid one.
    const ItemData* record(const QModelIndex& index) const;
    // The place of a booking's person, purpose or category name (the role) among those of all
    // records, in QString::localeAwareCompare order; equal texts share a place. -1 for other roles.
    int textRank(const ItemData& record, int role) const;
    // The sort keys behind an index of this model, null for an invalid one.
    const BookingSortKey* sortKey(const QModelIndex& index) const
    {
        return index.isValid() && index.model() == this ? static_cast<const BookingSortKey*>(index.internalPointer())
                                                        : nullptr;
    }
    // Makes sure the ranks of the role are current; answers the rank's position in BookingSortKey::rank.
    int rankedSlot(int role) const;

signals:
    void dataChangedBooking(QOR::BoxItem booking);

private:
    void build(const QList<ItemData>& records, const QVector<BookingTaxCategory>& categories);
    ItemDataNode* addCategory(const QList<ItemData>& records, const BookingTaxCategory& k, ItemDataNode* parent,
                              ItemDataNode* holder, ItemDataNode* group, bool receiptsOnly);
    ItemDataNode* nodeOf(const QModelIndex& index) const;
    ItemDataNode* newNode(const ItemData& data, ItemDataNode* parent);
    void clearNodes();
    void buildSortKeys();
    const BookingSortKey* keyOf(const ItemDataNode* node) const { return &m_keys[node->slot]; }

    ItemDataNode* m_root = nullptr;
    // Every node of the tree, the root too, in blocks the model owns.
    std::vector<ItemDataNode*> m_blocks;
    int m_lastBlockUsed = 0;
    QMap<QString, ItemDataNode*> m_categoryKeys;
    mutable QMap<QPersistentModelIndex, QList<QPersistentModelIndex>> m_bookingIndexCache;
    // Record positions by category id, so a build does not scan every record per category.
    QHash<QString, QList<int>> m_recordsByCategory;
    // The place of each text among the distinct texts, per record, in localeAwareCompare order.
    static QVector<int> textPlaces(const QList<ItemData>& records, const std::function<QString(const BoxItem&)>& textOf);
    // While building: the places of each record's person and category name.
    QVector<int> m_personPlaces;
    QVector<int> m_categoryPlaces;
    // One entry per node but the root; children of a node stand side by side.
    QVector<BookingSortKey> m_keys;
    // While building: the case-folded search text of each record up to the holder's name.
    QVector<QString> m_searchPrefixes;
    // Whether the records' ranks of person, purpose and category name are current.
    mutable bool m_ranked[3] = {false, false, false};
};

} // namespace QOR

Q_DECLARE_METATYPE(QOR::ItemData::Type)
Q_DECLARE_METATYPE(QOR::BoxDocument)
Q_DECLARE_METATYPE(QVector<QOR::BoxDocument>)
