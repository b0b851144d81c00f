#include "kcore20/elster/documentcreationitem.h"
#include <QJsonArray>
#include <QTextDocument>

namespace QOR {
QJsonObject DocumentCreationTexte::toJSON() const
{
    QJsonArray jumps;
    for (const DocumentCreationDialogEinsprung& e : m_einspruenge)
        jumps.append(QJsonObject{{QStringLiteral("Variable"), e.getVariable()},
                                 {QStringLiteral("Pfad"), e.getPfad()},
                                 {QStringLiteral("Titel"), e.getTitel()}});
    return QJsonObject{{QStringLiteral("Variable"), m_variable},
                       {QStringLiteral("Titel"), m_titel},
                       {QStringLiteral("Text"), m_text},
                       {QStringLiteral("Erlaeuterungen"), m_erlaeuterungen},
                       {QStringLiteral("DialogEinspruenge"), jumps}};
}

DocumentCreationTexte DocumentCreationTexte::fromJSON(const QJsonObject& o)
{
    QVector<DocumentCreationDialogEinsprung> jumps;
    for (const QJsonValue& v : o.value(QStringLiteral("DialogEinspruenge")).toArray()) {
        const QJsonObject j = v.toObject();
        jumps << DocumentCreationDialogEinsprung(j.value(QStringLiteral("Variable")).toString(), j.value(QStringLiteral("Pfad")).toString(),
                                                 j.value(QStringLiteral("Titel")).toString());
    }
    return DocumentCreationTexte(o.value(QStringLiteral("Variable")).toString(), o.value(QStringLiteral("Titel")).toString(),
                                 o.value(QStringLiteral("Text")).toString(), o.value(QStringLiteral("Erlaeuterungen")).toString(), jumps);
}
} // namespace QOR

bool DocumentCreationItem::isTextEmpty(const QString& html)
{
    if (html.simplified().isEmpty())
        return true;
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().simplified().isEmpty();
}
