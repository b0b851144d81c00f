#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/bookingtaxcategory.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/cloud/userglobalid.h"
#include <QHash>
#include <QPair>
#include <QSet>

// Case element "Ad_[M]\Sks0001_": the case's bookings, receipt-box items, visible bank and
// CSV accounts, the cloud accounts they belong to and the receipts' thumbnails. Everything
// lives in text variables of the element, so the case file stores it with the case.
class Sks0001_ : public DatenBase
{
public:
    static const char* const Path;   // "Ad_[M]\Sks0001_"

    Sks0001_();
    void initVars() override;

    // Bookings (box items of type 1).
    QOR::ImportBoxItemError setBookings(const QList<QOR::Booking>& bookings, const QString& account, int& c1,
                                        int& c2, int& c3);
    QOR::ImportBoxItemError setBookingsFromCSV(const QOR::BookingAccount& account, const QList<QOR::BoxItem>& items,
                                               int& c1, int& c2, int& c3);
    bool updateBookings(const QList<QOR::Booking>& bookings, int& count);
    // all false: only the bookings not yet assigned to a form field.
    QList<QOR::Booking> getBookings(bool all) const;
    QList<QOR::Booking> getBookingsForDialog(const QString& dialog, bool assigned) const;
    // Assigns the bookings to the data path datapath of the dialog; false when none is in the case.
    bool assignBookings(const QList<QOR::Booking>& bookings, const QString& datapath, const QString& dialog);
    // Removes every assignment to datapath of dialog.
    bool reassignBookingsForDialog(const QString& dialog, const QString& datapath);
    int countBookings(QOR::BoxItemSearchType search, QOR::BoxItemAssignType assign) const;
    int countBookingsForActiveAccounts(const QString& sourceTag) const;
    int countUnassignedBookings(const QString& sourceTag) const;

    // Accounts, as JSON texts.
    QString getVisibleBookingAccounts() const;
    QString getVisibleCSVAccounts() const;
    QOR::ImportBoxItemError setVisibleBookingAccounts(const QOR::UserGlobalId& id, const QString& name,
                                                      const QString& json, bool merge);
    QOR::ImportBoxItemError setVisibleCSVAccounts(const QString& json, bool merge);
    void getBankingZelmKonto(QOR::UserGlobalId& id, QString& name) const;
    void getBoxItemsZelmKonto(QOR::UserGlobalId& id, QString& name) const;
    // The banking profile of the case as readable JSON: the cloud accounts, the visible bank and
    // CSV accounts and the numbers of bookings and receipts.
    QString getProfileJSon() const;

    // Box items. keepAssignments: an item already in the case keeps its form-field assignments.
    // Items of another cloud account than the one the case's items belong to are refused.
    QOR::ImportBoxItemError setBoxItems(const QOR::UserGlobalId& id, const QString& name, QOR::BoxItem::Type type,
                                        const QList<QOR::BoxItem>& items, int categoryVersion, int& c1, int& c2,
                                        int& c3, const bool& keepAssignments);
    bool updateBoxItems(const QList<QOR::BoxItem>& items, int& count);
    bool deleteBoxItems(const QList<QOR::BoxItem>& items, int& count);
    // Deletes bank imports: their accounts leave the imported accounts, their bookings (count) the
    // case with their assignments; the case is marked changed.
    bool deleteCSVImports(const QStringList& accountIds, int& count);
    // Receipts carry their stored thumbnail bytes unless lean is set.
    QList<QOR::BoxItem> getBoxItems(bool lean) const;
    QList<QOR::BoxItem> getBoxItems(const QStringList& ids) const;
    // kind 0: the items assigned to the dialog; 2: those and every unassigned item.
    QList<QOR::BoxItem> getBoxItemsForDialog(const QString& dialog, int kind) const;
    QList<QOR::BoxItem> getBoxItemsForDialogs(const QStringList& dialogs, int kind) const;
    QList<QOR::BoxItem> getBoxItemsInVisibleAccounts(const QList<QOR::BoxItem>& items) const;
    bool assignBoxItems(const QList<QOR::BoxItem>& items, const QString& datapath, const QString& dialog);
    bool reassignBoxItems(const QList<QOR::BoxItem>& items, const QString& datapath, const QString& dialog,
                          bool keepOthers);
    bool reassignBoxItemsForDialog(const QString& dialog, const QString& datapath);
    int countBoxItems(QOR::BoxItem::Type type, QOR::BoxItemSearchType search, QOR::BoxItemAssignType assign) const;
    bool createPlaceHolderBoxItems(const QList<QPair<QString, QStringList>>& items);
    bool hasDocumentClassBoxItems(QOR::BoxItem::DocumentClass documentClass) const;
    bool deleteAllOrvikBoxDocuments(QOR::BoxItem::Type type, int& count);

    // Thumbnails, kept under createThumbnailUuiD(item id).
    bool hasBoxItemThumbnail(const QOR::BoxItem& item) const;
    bool setBoxItemThumbnail(const QOR::BoxItem& item, const QByteArray& bytes);
    QByteArray boxItemThumbnail(const QString& itemId) const;
    static QString createThumbnailUuiD(const QString& itemId);

    // withFixed: the fixed categories (not categorised, receipts) come first.
    QVector<QOR::BookingTaxCategory> getCategories(bool all, bool withFixed) const;
    static QVector<QOR::BookingPathFragments> getDatapathFragmentListForTaxCategory(const QString& categoryId);
    static QVector<unsigned long> getTaxCategoriesForDialog(const QString& dialog);
    int categoryTreeVersion() const;

    // A run of stores (an import over several accounts): the items stay in memory and are
    // written to the element once, when the run is committed; a run that is not committed
    // leaves items, assignments and CSV accounts as they were before it. Runs do not nest.
    void beginStoreBatch();
    bool endStoreBatch(bool commit);
    bool inStoreBatch() const { return m_batch; }

private:
    struct Assignment
    {
        QString datapath;
        QString dialog;
    };
    const QList<QOR::BoxItem>& items() const;
    QHash<QString, QList<Assignment>> assignments() const;
    // changed: the ids whose items differ from the ones stored last; null when that is not known.
    bool store(const QList<QOR::BoxItem>& items, const QSet<QString>* changed = nullptr);
    bool storeAssignments(const QHash<QString, QList<Assignment>>& a);
    bool isVisibleAccount(const QOR::BoxItem& item) const;
    bool isAssigned(const QString& id) const;
    QOR::ImportBoxItemError merge(const QList<QOR::BoxItem>& incoming, bool keepAssignments, int& c1, int& c2,
                                  int& c3);
    QString text(const char* field) const;
    bool setText(const char* field, const QString& value);
    bool setStored(const char* field, const DatenTyp& value);

    // The items' value as this element last stored or read it, and the items it holds.
    mutable DatenTyp m_cachedItems;
    mutable QList<QOR::BoxItem> m_cache;
    // The JSON of each item of m_cache as it stands in the stored text, by id: a store after a
    // change of a few items writes only those anew. round: the last store that used the text.
    struct ItemJson
    {
        QString text;
        quint64 round = 0;
    };
    mutable QHash<QString, ItemJson> m_itemJson;
    quint64 m_storeRound = 0;
    // Counts of the visible bookings by source, for the texts they were counted from (the parser
    // functions ask for them with every evaluation of a navigation condition); items is the
    // stamp of the items' text.
    struct VisibleCount
    {
        quint64 items = 0;
        QString bank, csv;
        int count = 0;
    };
    // Changes with every change of m_cachedItems.
    mutable quint64 m_textStamp = 0;
    mutable QHash<QString, VisibleCount> m_visibleCounts;
    bool m_batch = false;
    bool m_batchAllChanged = false;
    QSet<QString> m_batchChanged;
    bool m_batchDirty = false;
    DatenTyp m_batchItemsValue;
    QString m_batchCsvAccounts;
    QString m_batchAssignments;
    QList<QOR::BoxItem> m_batchItems;
};
