#include "kgui20/help/newsmanager.h"
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace QOR {

NewsManager::NewsManager(const QString& sourceUrl, const QString& localFile, QObject* parent)
    : QObject(parent), m_source(sourceUrl), m_localFile(localFile)
{
}

void NewsManager::load()
{
    m_loading = true;
    m_items.clear();
    m_state = Failed;
    m_readStamp = QFileInfo(m_localFile).lastModified();
    QFile f(m_localFile);
    QDomDocument doc;
    if (f.open(QIODevice::ReadOnly) && doc.setContent(&f)) {
        const QDomNodeList nodes = doc.documentElement().elementsByTagName(QStringLiteral("item"));
        for (int i = 0; i < nodes.size(); ++i) {
            const QDomElement e = nodes.at(i).toElement();
            m_items.append(Item{e.firstChildElement(QStringLiteral("id")).text(), e.firstChildElement(QStringLiteral("title")).text(),
                                e.firstChildElement(QStringLiteral("text")).text(), e.firstChildElement(QStringLiteral("link")).text(),
                                e.firstChildElement(QStringLiteral("date")).text(), e.firstChildElement(QStringLiteral("readmore")).text()});
        }
        m_state = Loaded;
    }
    m_loading = false;
    emit loadStateChanged();
}

bool NewsManager::needsUpdate() const
{
    return m_state == NotLoaded || QFileInfo(m_localFile).lastModified() != m_readStamp;
}

void NewsManager::updateNews()
{
    load();
    if (m_state == Loaded)
        emit updateFinished();
    else
        emit updateFailed();
}

QVector<NewsData> getFromXml(const NewsManager& manager)
{
    QVector<NewsData> out;
    for (const NewsManager::Item& i : manager.items())
        out.append(NewsData(i));
    return out;
}

namespace {
QPointer<NewsManager>& current()
{
    static QPointer<NewsManager> m;
    return m;
}
} // namespace

void GlobalNewsManager::setManager(NewsManager* manager) { current() = manager; }
NewsManager* GlobalNewsManager::manager() { return current(); }
void GlobalNewsManager::destroy() { current() = nullptr; }

} // namespace QOR
