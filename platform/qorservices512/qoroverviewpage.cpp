/*
 * Builds a grid of widgets from page-description XML. setPageXml clears the old page first, parses
 * the document, reads title and layout settings and then makes one widget for each element tag it
 * knows. The widgets are kept in m_elements in document order, the list that label searches and
 * clear empties. Numbers and shown texts pass through expand on the way, so macros work in both.
 */
#include "qoroverviewpage.h"
#include "QorSdkGui/palette.h"
#include "kcore20/parser/replacedefbase.h"
#include "qorplatformapi512/rslog.h"
#include <QDomDocument>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

namespace QorServices {

namespace {
// Text without a "$" skips the macro call and comes back unchanged.
QString expand(const QString& text) { return text.contains(QLatin1Char('$')) ? rs_replaceMacroText(text, nullptr, nullptr) : text; }

// A missing attribute reads as an empty string, which toInt rejects, so absent and non-numeric
// values both give the fallback. A written 0 is kept.
int intAttr(const QDomElement& e, const char* name, int fallback)
{
    bool ok = false;
    const int v = expand(e.attribute(QLatin1String(name))).toInt(&ok);
    return ok ? v : fallback;
}

// "$COLOR(NAME)" expands to the colour's name ("#rrggbb") or stays as written.
QColor colourOf(const QString& value)
{
    // Anchored at both ends: just a value that is nothing but one $COLOR(NAME) goes straight to
    // the palette, anything else is expanded and read as a colour.
    static const QRegularExpression named(QStringLiteral("^\\$COLOR\\((\\w+)\\)$"));
    const QRegularExpressionMatch m = named.match(value);
    if (m.hasMatch())
        return QOR::Palette::namedColor(m.captured(1));
    const QColor c(expand(value));
    return c.isValid() ? c : QOR::Palette::namedColor(QStringLiteral("COLOR_HAIRLINE"));
}
} // namespace

QorOverviewPage::QorOverviewPage(QWidget* parent, int) : QWidget(parent), m_grid(new QGridLayout(this)) {}

void QorOverviewPage::clear()
{
    // Deleting a widget also takes it out of the grid layout, so the list is all that has to be
    // emptied afterwards.
    for (QWidget* w : m_elements)
        delete w;
    m_elements.clear();
    // QGridLayout keeps its column count and stretch factors when the widgets are gone; without
    // this reset an old stretching column would carry over into the next page.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    m_title.clear();
}

QLabel* QorOverviewPage::label(const QString& name) const
{
    for (QWidget* w : m_elements)
        if (w->objectName() == name)
            if (auto* l = qobject_cast<QLabel*>(w))
                return l;
    return nullptr;
}

bool QorOverviewPage::setPageXml(const QString& xml)
{
    clear();
    // Stored before parsing, so pageXml returns the given text even when it was rejected.
    m_xml = xml;
    QDomDocument doc;
    QString error;
    int line = 0;
    if (!doc.setContent(xml, &error, &line)) {
        rs_logWarning(QStringLiteral("Seitenbeschreibung nicht lesbar (Zeile %1): %2").arg(line).arg(error));
        return false;
    }
    const QDomElement page = doc.documentElement();
    m_title = expand(page.firstChildElement(QStringLiteral("title")).text());
    const QDomElement layout = page.firstChildElement(QStringLiteral("layout"));
    // Each margin element gives one side, so the sides are collected here and set together after
    // the loop. Sides not named stay 0.
    QMargins margins(0, 0, 0, 0);
    for (QDomElement e = layout.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString type = e.attribute(QStringLiteral("type"));
        const int size = intAttr(e, "size", 0);
        if (e.tagName() == QLatin1String("spacing")) {
            if (type == QLatin1String("horizontal"))
                m_grid->setHorizontalSpacing(size);
            else if (type == QLatin1String("vertical"))
                m_grid->setVerticalSpacing(size);
        } else if (e.tagName() == QLatin1String("margin")) {
            if (type == QLatin1String("top"))
                margins.setTop(size);
            else if (type == QLatin1String("left"))
                margins.setLeft(size);
            else if (type == QLatin1String("bottom"))
                margins.setBottom(size);
            else if (type == QLatin1String("right"))
                margins.setRight(size);
        } else if (e.tagName() == QLatin1String("colstretch")) {
            m_grid->setColumnStretch(intAttr(e, "column", 0), intAttr(e, "stretch", 0));
        }
    }
    m_grid->setContentsMargins(margins);

    const QDomElement elements = page.firstChildElement(QStringLiteral("elements"));
    for (QDomElement e = elements.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const int row = intAttr(e, "row", 0), column = intAttr(e, "column", 0), span = intAttr(e, "columnspan", 1);
        QWidget* w = nullptr;
        // Stays empty for hairlines and separators, which then fill their cells; labels get an
        // alignment.
        Qt::Alignment align;
        if (e.tagName() == QLatin1String("label")) {
            auto* l = new QLabel(this);
            l->setTextFormat(Qt::RichText);
            l->setText(expand(e.firstChildElement(QStringLiteral("text")).text()));
            const QString a = e.attribute(QStringLiteral("align"));
            align = a == QLatin1String("right") ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
            l->setAlignment(align);
            w = l;
        } else if (e.tagName() == QLatin1String("hairline")) {
            w = new QWidget(this);
            // At least 1 pixel, so a weight of 0 still shows a line; a separator may shrink to 0.
            w->setFixedHeight(std::max(1, intAttr(e, "weight", 1)));
            // A plain child widget does not fill its background by itself; without this the colour
            // set below would not show.
            w->setAutoFillBackground(true);
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, colourOf(e.attribute(QStringLiteral("color"))));
            w->setPalette(pal);
        } else if (e.tagName() == QLatin1String("separator")) {
            w = new QWidget(this);
            w->setFixedHeight(std::max(0, intAttr(e, "size", 10)));
        } else {
            // Unknown tags make no widget and leave no entry in m_elements.
            continue;
        }
        w->setObjectName(e.attribute(QStringLiteral("name")));
        // A span of 0 or less becomes 1, as QGridLayout would take -1 to mean "up to the right
        // edge".
        m_grid->addWidget(w, row, column, 1, std::max(1, span), align);
        m_elements << w;
    }
    return true;
}

} // namespace QorServices
