#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

namespace QOR {

// The news feed. Nothing is fetched from the network here: the feed is read from its local
// copy, which the update service keeps in the writable home.
class NewsManager : public QObject
{
    Q_OBJECT
public:
    enum LoadState { NotLoaded, Loaded, Failed };
    struct Item
    {
        QString id;
        QString title;
        QString text;
        QString link;
        QString date;
        QString readMore;
    };

    NewsManager(const QString& sourceUrl, const QString& localFile, QObject* parent = nullptr);

    QString sourceUrl() const { return m_source; }
    QString localFile() const { return m_localFile; }
    LoadState loadState() const { return m_state; }
    QVector<Item> items() const { return m_items; }
    // The feed was read and holds news / it is being read.
    bool isAvailable() const { return m_state == Loaded && !m_items.isEmpty(); }
    bool isLoading() const { return m_loading; }
    // The user can switch the news off; the pages then say so.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    // The last reading failed.
    bool hasError() const { return m_state == Failed; }
    // Not read yet, or the local copy changed since it was last read.
    bool needsUpdate() const;

public slots:
    // Reads the local copy; a missing or damaged file leaves no items and the state Failed.
    void load();
    // Reads the feed again and tells how that went (updateFinished or updateFailed).
    void updateNews();

signals:
    void loadStateChanged();
    void updateFinished();
    void updateFailed();

private:
    QString m_source;
    QString m_localFile;
    LoadState m_state = NotLoaded;
    bool m_loading = false;
    bool m_enabled = true;
    QVector<Item> m_items;
    QDateTime m_readStamp;
};

// One news item as the pages show it.
class NewsData
{
public:
    explicit NewsData(const NewsManager::Item& item) : m_item(item) {}
    QString getText() const { return m_item.text; }
    QString getHeader() const { return m_item.title; }
    QString getDate() const { return m_item.date; }
    // The read-more text ("Weiterlesen") and the address it leads to.
    QString getReadMoreLink() const { return m_item.readMore; }
    QString getPlainReadMoreLink() const { return m_item.link; }

private:
    NewsManager::Item m_item;
};

// The items of the manager's feed, in feed order.
QVector<NewsData> getFromXml(const NewsManager& manager);

// The program-wide registration of the news manager.
class GlobalNewsManager
{
public:
    static void setManager(NewsManager* manager);
    static NewsManager* manager();
    static NewsManager* instance() { return manager(); }
    // Ends the registration (the manager itself belongs to its Qt parent).
    static void destroy();
};

} // namespace QOR
