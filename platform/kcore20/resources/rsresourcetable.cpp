/*
 * Loads one named table into memory in the constructor, so the file is closed before the first row
 * is read. Afterwards fetch copies row after row into m_current, from which getField answers.
 * Failures are logged and leave isValid false with no rows.
 */
#include "kcore20/resources/rsresourcetable.h"
#include "qorplatformapi512/rslog.h"
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

rsResourceTable::rsResourceTable(const zResId& file, const QString& table)
{
    QString path = file.path();
    if (path.isEmpty() || !QFile::exists(path))
        path = QStringLiteral(":/rsc/") + QFileInfo(file.path()).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rs_logError(QStringLiteral("Ressourcendatei %1 nicht lesbar").arg(file.path()));
        return;
    }
    QDomDocument doc;
    QString error;
    int line = 0;
    if (!doc.setContent(&f, &error, &line) || doc.documentElement().tagName() != QLatin1String("resources")) {
        rs_logError(QStringLiteral("Ressourcendatei %1 beschädigt (Zeile %2: %3)").arg(path).arg(line).arg(error));
        return;
    }
    for (QDomElement t = doc.documentElement().firstChildElement(QStringLiteral("table")); !t.isNull();
         t = t.nextSiblingElement(QStringLiteral("table"))) {
        if (t.attribute(QStringLiteral("name")) != table)
            continue;
        for (QDomElement r = t.firstChildElement(QStringLiteral("row")); !r.isNull(); r = r.nextSiblingElement(QStringLiteral("row"))) {
            // A field name that occurs twice in a row keeps its last text.
            QMap<QString, QString> row;
            for (QDomElement c = r.firstChildElement(QStringLiteral("field")); !c.isNull();
                 c = c.nextSiblingElement(QStringLiteral("field")))
                row.insert(c.attribute(QStringLiteral("name")), c.text());
            m_rows << row;
        }
        // Set for a table without rows too, so isValid tells an empty table from a missing one.
        // The return makes the first table of that name win.
        m_valid = true;
        return;
    }
    rs_logWarning(QStringLiteral("Ressourcendatei %1: keine Tabelle %2").arg(path, table));
}

bool rsResourceTable::fetch()
{
    // With two rows the calls give true, true, false. m_next then stays at 2, so further calls
    // keep returning false, and the cleared row makes getField return empty text.
    if (m_next >= m_rows.size()) {
        m_current.clear();
        return false;
    }
    m_current = m_rows[m_next++];
    return true;
}
