#pragma once
#include <QObject>
#include <QString>

// The framework's link dispatcher: texts hand their URLs here; every link is raised as doLink.
class rsLinkAction : public QObject
{
    Q_OBJECT
public:
    static rsLinkAction* getSingleInstanz();
    static bool hasSingleInstanz();
    void link(const QObject* sender, const QString& url, const QString& extra = QString());

signals:
    void doLink(const QObject* sender, const QString& url, const QString& extra);

private:
    rsLinkAction() = default;
};
