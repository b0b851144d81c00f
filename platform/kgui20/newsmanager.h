#pragma once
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
    };

    NewsManager(const QString& sourceUrl, const QString& localFile, QObject* parent = nullptr);

    QString sourceUrl() const { return m_source; }
    QString localFile() const { return m_localFile; }
    LoadState loadState() const { return m_state; }
    QVector<Item> items() const { return m_items; }
    // The feed was read and holds news / it is being read.
    bool isAvailable() const { return m_state == Loaded && !m_items.isEmpty(); }
    bool isLoading() const { return m_loading; }

public slots:
    // Reads the local copy; a missing or damaged file leaves no items and the state Failed.
    void load();

signals:
    void loadStateChanged();

private:
    QString m_source;
    QString m_localFile;
    LoadState m_state = NotLoaded;
    bool m_loading = false;
    QVector<Item> m_items;
};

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
