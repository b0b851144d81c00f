#include "kgui20/wizards/filingwizards.h"
#include "qorservices512/message.h"
#include <QTimer>

namespace QOR {

FilingWizardBase::FilingWizardBase(const QString& title, const QString& text, QorServices::BesitzerType owner, QWidget* parent)
    : Wizard(parent, Qt::Horizontal, false, title), m_text(text), m_owner(owner)
{
}

void FilingWizardBase::showEvent(QShowEvent* event)
{
    Wizard::showEvent(event);
    if (m_told)
        return;
    m_told = true;
    QTimer::singleShot(0, this, [this] {
        QorServices::Message::notAvailable(this);
        cancel();
    });
}

} // namespace QOR
