#include "qorelstergui.h"
#include "qorservices512/message.h"

void qorElsterGui::showDatenschutzhinweis(QWidget* parent)
{
    QorServices::Message::message(
        parent, QStringLiteral("Datenschutzhinweis"),
        QStringLiteral("<p>Ihre Daten werden verschlüsselt an die Finanzverwaltung übermittelt. Sie werden dort nur zur "
                       "Bearbeitung Ihrer Vezaveerklärung verwendet.</p><p>Eine Übermittlung findet in dieser Version "
                       "nicht statt: Die Daten werden im Postausgang abgelegt.</p>"));
}
