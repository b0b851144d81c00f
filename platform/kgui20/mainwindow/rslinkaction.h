#pragma once
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

// The framework's link dispatcher: texts hand their URLs here. Links of the scheme
// "slot:///main/name(Type=value,...)" call a slot of the common main window, but only one the
// program registered as linkable; every other link is raised as doLink.
class rsLinkAction : public QObject
{
    Q_OBJECT
public:
    static rsLinkAction* getSingleInstanz();
    static bool hasSingleInstanz();
    void link(const QObject* sender, const QString& url, const QString& extra = QString());
    // A link without sender (help pages, store links of the widgets).
    void doLinkAction(const QString& url) { link(nullptr, url); }
    // A link clicked in a text of sender: "slot:///main/" links call the main window's slot as
    // link does; help pages ("help:///") and sample letters ("mbrbrowser:///") are kept in
    // handledLinks before they go to doLink like every other link.
    void doLinkActionMethod(const QString& url, QObject* sender);
    static QStringList handledLinks();
    static void clearHandledLinks();
    // The same, run from the event loop (a label's link handler must return first).
    void postLinkAction(const QString& url);

    // Normalised signatures ("specialAction(QString)") that "slot:///main/" links may call.
    void setMainSlots(const QSet<QByteArray>& signatures) { m_mainSlots = signatures; }
    QSet<QByteArray> mainSlots() const { return m_mainSlots; }
    // Calls a "slot:///main/" link on target; false (and a log line) when it is refused.
    bool invokeMainSlot(QObject* target, const QString& url);

signals:
    void doLink(const QObject* sender, const QString& url, const QString& extra);

private:
    rsLinkAction() = default;
    QSet<QByteArray> m_mainSlots;
};
