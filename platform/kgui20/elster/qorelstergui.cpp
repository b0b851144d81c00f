#include "kgui20/elster/qorelstergui.h"
#include "kgui20/elster/qorelstereinspruchdata.h"
#include "qorservices512/message.h"

void qorElsterGui::showDatenschutzhinweis(QWidget* parent)
{
    QorServices::Message::message(
        parent, QStringLiteral("Datenschutzhinweis"),
        QStringLiteral("<p>Ihre Daten werden verschlüsselt an die Finanzverwaltung übermittelt. Sie werden dort nur zur "
                       "Bearbeitung Ihrer Steuererklärung verwendet.</p><p>Eine Übermittlung findet in dieser Version "
                       "nicht statt: Die Daten werden im Postausgang abgelegt.</p>"));
}

QStringList& qorElsterGui::shownErrors()
{
    static QStringList s;
    return s;
}

void qorElsterGui::showError(const QStringList& lines, int errorValue, const qorElsterEinspruchData& data, bool extra)
{
    Q_UNUSED(data)
    Q_UNUSED(extra)
    QString text = QStringLiteral("<p>Die Daten wurden von ELSTER nicht angenommen (Fehler %1).</p>").arg(errorValue);
    if (!lines.isEmpty()) {
        text += QStringLiteral("<ul>");
        for (const QString& l : lines)
            text += QStringLiteral("<li>%1</li>").arg(l.toHtmlEscaped());
        text += QStringLiteral("</ul>");
    }
    shownErrors().append(text);
    qorMessageError(m_parent, text, true, QStringLiteral("Fehler"));
}
