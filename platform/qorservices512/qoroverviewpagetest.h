#pragma once
#include <QDialog>
#include <QString>

namespace QorServices {

class QorOverviewPage;

// A test frame for the overview pages: the active case's element at a data path laid out as an
// overview page, its variables as rows and its child elements as links. A clicked link is
// raised as doLinkAction.
class QorOverviewPageTest : public QDialog
{
    Q_OBJECT
public:
    QorOverviewPageTest(const QString& dataPath, QWidget* parent = nullptr);
    QorOverviewPage* page() const { return m_page; }
    // The page description the dialog built.
    static QString pageXmlFor(const QString& dataPath);

signals:
    void doLinkAction(const QString& url);

private:
    QorOverviewPage* m_page;
};

} // namespace QorServices
