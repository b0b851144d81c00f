#include "formviewer.h"
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
QList<QOR::FormViewer::Shown>& shownList()
{
    static QList<QOR::FormViewer::Shown> l;
    return l;
}
} // namespace

void QOR::FormViewer::showGenericPreview(QWidget*, const QString& title, const QList<Anlage>& pages, int selectMode, bool,
                                         bool, bool* printed, int)
{
    if (printed)
        *printed = false;
    shownList().append(Shown{title, pages, selectMode});
}

QList<QOR::FormViewer::Shown> QOR::FormViewer::shown() { return shownList(); }
void QOR::FormViewer::clearShown() { shownList().clear(); }

rsFormularPreview::rsFormularPreview(QWidget* parent, int viewerType) : QWidget(parent, Qt::Window), m_viewerType(viewerType)
{
    setObjectName(QStringLiteral("rsFormularPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_view = new QTextBrowser(this);
    layout->addWidget(m_view);
}

void rsFormularPreview::setPages(const QList<Anlage>& pages)
{
    m_pages = pages;
    QStringList titles;
    for (const Anlage& a : pages)
        titles << a.titel(0);
    m_view->setPlainText(titles.join(QLatin1Char('\n')));
}
