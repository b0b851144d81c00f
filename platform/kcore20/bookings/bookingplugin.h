#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/bookingtaxcategory.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/cloud/userglobalid.h"
#include <QMap>
#include <QObject>
#include <QPair>

namespace QOR {

// Base of a booking plug-in. The framework calls these operations whenever bookings,
// accounts or box items of the open case are read, stored, assigned or counted; the
// defaults hold nothing.
class BookingPlugin : public QObject
{
    Q_OBJECT
public:
    explicit BookingPlugin(BookingPluginType type, QObject* parent = nullptr);
    ~BookingPlugin() override;
    BookingPluginType pluginType() const { return m_type; }

    virtual bool setBookings(const QList<Booking>& bookings, const QString& account, int& c1, int& c2, int& c3);
    virtual bool setBookingsFromCSV(const BookingAccount& account, const QList<BoxItem>& items, int& c1, int& c2,
                                    int& c3);
    virtual bool updateBookings(const QList<Booking>& bookings, int& count);
    virtual QList<Booking> getBookings(bool all);
    virtual QList<Booking> getBookingsForDialog(const QString& dialog, bool assigned);
    virtual bool assignBookings(const QList<Booking>& bookings, const QString& a, const QString& b);
    virtual bool reassignBookingsForDialog(const QString& a, const QString& b);
    virtual int countBookings(BoxItemSearchType search, BoxItemAssignType assign);
    virtual int countAccounts();
    virtual bool hasOnlyCSVAccounts();
    // The case holds visible booking accounts or CSV accounts.
    virtual bool getVisibleAccounts() { return false; }
    virtual int countUnassignedBookings();
    virtual bool hasBookingChanges();
    virtual BookingAccounts getVisibleBookingAccounts();
    virtual void getBankingZelmKonto(UserGlobalId& id, QString& name);
    virtual bool setBoxItems(const UserGlobalId& id, const QString& name, BoxItem::Type type,
                             const QList<BoxItem>& items, int n, int& c1, int& c2, int& c3);
    virtual bool updateBoxItems(const QList<BoxItem>& items, int& count);
    virtual BoxItem downloadBoxItem(const BoxItem::Type& type, const QString& id);
    virtual bool deleteBoxItems(const QList<BoxItem>& items, int& count);
    virtual QList<BoxItem> getBoxItems(bool all);
    virtual QList<BoxItem> getBoxItemsForDialog(const QString& dialog, bool assigned);
    virtual QList<BoxItem> getBoxItemsForDialogs(const QStringList& dialogs, bool assigned);
    virtual bool assignBoxItems(const QList<BoxItem>& items, const QString& a, const QString& b);
    virtual bool reassignBoxItemsForDialog(const QString& a, const QString& b);
    virtual bool reassignBoxItems(const QList<BoxItem>& items, const QString& a, const QString& b);
    virtual int countBoxItems(BoxItem::Type type, BoxItemSearchType search, BoxItemAssignType assign);
    virtual bool hasBoxItemChanges();
    virtual void getBoxItemsZelmKonto(UserGlobalId& id, QString& name);
    virtual bool downloadBoxItems(BoxItem::Type type, int& c1, int& c2, int& c3);
    virtual bool deleteAllOrvikBoxDocuments(BoxItem::Type type, int& count);
    virtual bool getAutomaticState(int& state);
    virtual QVector<BookingTaxCategory> getCategories(bool all, bool withFixed);
    virtual QVector<BookingPathFragments> getDatapathFragmentListForTaxCategory(const QString& categoryId);
    virtual QVector<unsigned long> getTaxCategoriesForDialog(const QString& dialog);
    virtual bool createPlaceHolderBoxItems(const QList<QPair<QString, QStringList>>& items);
    virtual bool hasDocumentClassBoxItems(BoxItem::DocumentClass documentClass);

signals:
    void progressStart(const QString& title, int min, int max, bool darken, bool show);
    void progressStep();
    void progressEnd();

private:
    BookingPluginType m_type;
};

// Registry of the booking plug-ins, one per type.
class BookingFactory
{
public:
    static BookingFactory* instance();

    // Takes ownership; false when a plug-in of the type is already registered.
    bool addPlugin(BookingPluginType type, BookingPlugin* plugin);
    BookingPlugin* getPlugin(BookingPluginType type) const;
    // The plug-in of the type when it is of class T, else null.
    template <class T>
    T* getPlugin(BookingPluginType type) const
    {
        return dynamic_cast<T*>(getPlugin(type));
    }
    QList<BoxItem> getBoxItems(bool all) const;
    bool updateBoxItems(const QList<BoxItem>& items, int& count) const;
    bool deleteBoxItems(const QList<BoxItem>& items, int& count) const;
    bool createPlaceHolderBoxItems(const QList<QPair<QString, QStringList>>& items) const;
    int countActiveAccounts() const;
    // The cloud account the case's box items of the type belong to (empty without plug-in).
    void getBoxItemsKonto(BoxItem::Type type, UserGlobalId& id, QString& name) const;
    QVector<BookingAccount> getActiveAccounts() const;
    // Bookings of every plug-in; whether any plug-in holds box items of the document class.
    int countBookings(BoxItemSearchType search, BoxItemAssignType assign) const;
    bool hasDocumentClassBoxItems(BoxItem::DocumentClass documentClass) const;
    // Texts and icon of the receipt box, by its state (set up, active).
    QString getOrvikBoxTitle() const;
    QString getOrvikBoxRibbon() const;
    QString getOrvikBoxText() const;
    // Icon name ("orvikbox", "orvikbox_inaktiv" while the box is not active; "_32" large); with
    // prefix as a resource path (":/icons/<name>.png").
    QString getOrvikBoxIcon(bool large, bool prefix) const;
    // Deletes every plug-in (program end, tests).
    void clear();

private:
    BookingFactory() = default;
    QMap<int, BookingPlugin*> m_plugins;
};

// The one operation through which booking widgets ask for the tax categories.
class IProxyBanking
{
public:
    virtual ~IProxyBanking() = default;
    virtual QVector<BookingTaxCategory> getCategories(bool all, bool withFixed) = 0;
};

} // namespace QOR
