#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace QorServices {

// A page laid out from page-description XML: labels, hairlines and separators on a grid by row
// and column (with column spans and alignment), the spacing, margins and stretching column of
// its layout element. Texts and attribute values are expanded as macros; element names may
// repeat.
class QorOverviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit QorOverviewPage(QWidget* parent = nullptr, int styling = 0);
    // Replaces the page; false (page left empty) for a document that does not parse.
    bool setPageXml(const QString& xml);
    QString pageXml() const { return m_xml; }
    QString title() const { return m_title; }
    // The widgets made for the elements, in document order (labels are QLabel, the others
    // plain widgets), each with the element's name as object name.
    QList<QWidget*> elements() const { return m_elements; }
    QGridLayout* grid() const { return m_grid; }
    // The first label with that name (names may repeat), or null.
    QLabel* label(const QString& name) const;

private:
    void clear();
    QGridLayout* m_grid;
    QList<QWidget*> m_elements;
    QString m_xml;
    QString m_title;
};

} // namespace QorServices
