#include "documentcreationitem.h"
#include <QTextDocument>

bool DocumentCreationItem::isTextEmpty(const QString& html)
{
    if (html.simplified().isEmpty())
        return true;
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified().isEmpty();
}
