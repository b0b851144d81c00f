#pragma once
#include "anlage.h"
#include <QList>
#include <QPointer>
#include <QWidget>

class QTextBrowser;

namespace QOR {

// The newer print viewer: shows pages in a preview window. The viewer is a stand-in that
// records what it was asked to show.
class FormViewer
{
public:
    struct Shown
    {
        QString title;
        QList<Anlage> pages;
        int selectMode = 0;
    };
    static void showGenericPreview(QWidget* parent, const QString& title, const QList<Anlage>& pages, int selectMode,
                                   bool withTree, bool withPrint, bool* printed, int flags);
    static QList<Shown> shown();
    static void clearShown();
};

} // namespace QOR

// The older preview window of the form viewer: not modal, it stays open after the call that
// made it and deletes itself when closed.
class rsFormularPreview : public QWidget
{
    Q_OBJECT
public:
    rsFormularPreview(QWidget* parent, int viewerType);
    void setPages(const QList<Anlage>& pages);
    QList<Anlage> pages() const { return m_pages; }
    int viewerType() const { return m_viewerType; }

private:
    QList<Anlage> m_pages;
    int m_viewerType;
    QTextBrowser* m_view;
};
