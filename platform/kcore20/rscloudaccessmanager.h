#pragma once
#include <QObject>
#include <QString>

// The cloud account: a local, folder-backed service below the cloud root.
class rsCloudAccessManager : public QObject
{
    Q_OBJECT
public:
    // Result of every cloud operation; type 0 is success.
    class Error
    {
    public:
        Error() = default;
        Error(int type, const QString& title, const QString& text) : m_type(type), m_title(title), m_text(text) {}
        int type() const { return m_type; }
        QString title() const { return m_title; }
        QString text() const { return m_text; }
        bool isOk() const { return m_type == 0; }

    private:
        int m_type = 0;
        QString m_title;
        QString m_text;
    };

    static rsCloudAccessManager* getInstance();
    // Last call before the program ends: no operation may start afterwards.
    void prepareShutdown();
    bool isShuttingDown() const { return m_shuttingDown; }

private:
    rsCloudAccessManager() = default;
    bool m_shuttingDown = false;
};
