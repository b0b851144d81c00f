/*
 * Renders variable lists into one HTML string in the constructor and shows it in a text browser.
 * The lists are read only there, so the page is a snapshot that does not follow later changes.
 * Names and values are escaped before they enter the markup.
 */
#include "varlisthtmldlg.h"
#include "kcore20/data/varlist.h"
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A value without a case falls out of the switch and is shown as its number.
QString typName(DatenTyp::Typ t)
{
    switch (t) {
    case DatenTyp::Leer: return QStringLiteral("leer");
    case DatenTyp::Text: return QStringLiteral("Text");
    case DatenTyp::Zahl: return QStringLiteral("Zahl");
    case DatenTyp::Euro: return QStringLiteral("Euro");
    case DatenTyp::Datum: return QStringLiteral("Datum");
    case DatenTyp::Bool: return QStringLiteral("Bool");
    case DatenTyp::Tabelle: return QStringLiteral("Tabelle");
    }
    return QString::number(int(t));
}
} // namespace

VarlistHtmlDlg::VarlistHtmlDlg(const QList<VarlistTreeWidget::VarlistTreeWidgetRoot>& roots, QWidget* parent, bool sorted)
    : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Variablenliste"));
    setObjectName(QStringLiteral("VarlistHtmlDlg"));
    QString html = QStringLiteral("<html><body>");
    for (const auto& root : roots) {
        html += QStringLiteral("<h3>%1</h3>").arg(root.name.toHtmlEscaped());
        // A root without a list still gets its heading, but no table.
        if (!root.list)
            continue;
        QStringList names = root.list->names();
        // Sorts the copied names, not the list itself. The comparison goes by character code, so
        // "Zeta" comes before "alpha".
        if (sorted)
            std::sort(names.begin(), names.end());
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr><th>Name</th><th>Typ</th><th>Wert</th></tr>");
        for (const QString& n : names) {
            const DatenTyp value = root.list->get(n);
            // The three texts are filled in by a single arg call, so a value that itself contains
            // "%1" is not replaced again.
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                        .arg(n.toHtmlEscaped(), typName(value.typ()), value.getText().toHtmlEscaped());
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    m_html = html;
    m_browser->setHtml(html);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(900, 700);
}
