/*
 * Writes the element at a data path as page-description XML and shows it in a dialog through
 * QorOverviewPage. pageXmlFor gathers the data and builds the document; the constructor hands it
 * to the page and wires link clicks in the labels to the doLinkAction signal. Case texts are
 * escaped before they enter the document, because the page expands macros and shows its labels as
 * rich text.
 */
#include "qoroverviewpagetest.h"
#include "qoroverviewpage.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace QorServices {

namespace {
// Case texts are shown as they are: HTML-escaped, and "$" never reaches the macro expansion.
QString overviewShownText(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('$'), QStringLiteral("&#36;")); }

// html goes in as a text node: QDom escapes it for XML, and the page reads the same markup back
// for its rich-text label.
void overviewAddLabel(QDomDocument& doc, QDomElement& elements, const QString& name, int row, int column, const QString& html)
{
    QDomElement label = doc.createElement(QStringLiteral("label"));
    label.setAttribute(QStringLiteral("name"), name);
    label.setAttribute(QStringLiteral("row"), row);
    label.setAttribute(QStringLiteral("column"), column);
    QDomElement text = doc.createElement(QStringLiteral("text"));
    text.appendChild(doc.createTextNode(html));
    label.appendChild(text);
    elements.appendChild(label);
}
} // namespace

QString QorOverviewPageTest::pageXmlFor(const QString& dataPath)
{
    QDomDocument doc;
    QDomElement page = doc.createElement(QStringLiteral("page"));
    doc.appendChild(page);
    QDomElement title = doc.createElement(QStringLiteral("title"));
    title.appendChild(doc.createTextNode(QStringLiteral("Übersichtsseite ") + overviewShownText(dataPath)));
    page.appendChild(title);
    QDomElement layout = doc.createElement(QStringLiteral("layout"));
    QDomElement stretch = doc.createElement(QStringLiteral("colstretch"));
    // Column 1 holds the values and takes the spare width, so the names in column 0 stay as narrow
    // as they can.
    stretch.setAttribute(QStringLiteral("column"), 1);
    stretch.setAttribute(QStringLiteral("stretch"), 1);
    layout.appendChild(stretch);
    page.appendChild(layout);
    QDomElement elements = doc.createElement(QStringLiteral("elements"));
    page.appendChild(elements);

    Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    DatenBase* element = fall ? fall->GetDB(dataPath, true, false, true) : nullptr;
    int row = 0;
    // A missing case and a missing element both end in the same page with a single label.
    if (!element) {
        overviewAddLabel(doc, elements, QStringLiteral("leer"), row, 0,
                 QStringLiteral("Zum Datenpfad %1 enthält der geöffnete Fall keine Daten.").arg(overviewShownText(dataPath)));
        return doc.toString();
    }
    // Each variable takes one row, name in column 0 and value in column 1. The counter runs on
    // into the links: after three variables (rows 0 to 2) the first link lands in row 3.
    for (const QString& field : element->vars().names()) {
        overviewAddLabel(doc, elements, QStringLiteral("name_") + field, row, 0, overviewShownText(field));
        overviewAddLabel(doc, elements, QStringLiteral("wert_") + field, row, 1, overviewShownText(element->getValue(field).getText()));
        ++row;
    }
    for (const DatenBase* child : element->children()) {
        // Backslashes, brackets, parentheses and underscores stay as written in the link. A "$"
        // becomes %24, so a path cannot set off macro expansion in the page.
        const QString url = QStringLiteral("navi:///") + QString::fromLatin1(QUrl::toPercentEncoding(child->path(), "\\[]()_"));
        // Both values go in through one arg call. In chained calls an encoded space (%20) in the
        // url could be taken for a place marker and replaced.
        overviewAddLabel(doc, elements, QStringLiteral("link_") + child->key(), row++, 0,
                 QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), overviewShownText(child->key())));
    }
    return doc.toString();
}

QorOverviewPageTest::QorOverviewPageTest(const QString& dataPath, QWidget* parent) : QDialog(parent), m_page(new QorOverviewPage(nullptr))
{
    setObjectName(QStringLiteral("overviewpagetest"));
    auto* column = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The page was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(m_page);
    column->addWidget(scroll);
    // Must run before the loop below, as the labels exist only once the XML is read. A later
    // setPageXml deletes them together with their connections.
    m_page->setPageXml(pageXmlFor(dataPath));
    setWindowTitle(QStringLiteral("Übersichtsseite ") + dataPath);
    for (QWidget* w : m_page->elements())
        if (auto* label = qobject_cast<QLabel*>(w))
            connect(label, &QLabel::linkActivated, this, &QorOverviewPageTest::doLinkAction);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    // The Close button has the reject role, so a click on it raises rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(600, 500);
}

} // namespace QorServices
