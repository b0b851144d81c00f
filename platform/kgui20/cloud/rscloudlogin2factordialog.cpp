#include "kgui20/cloud/rscloudlogin2factordialog.h"
#include "qorservices512/interaction.h"
#include <QInputDialog>

int rsCloudLogin2FactorDialog::exec()
{
    QorServices::Question q;
    q.kind = QorServices::Question::TextInput;
    q.title = QStringLiteral("2-Faktor-Authentifizierung");
    q.text = QStringLiteral("Bitte geben Sie den Sicherheitscode für %1 ein.").arg(m_user);
    q.detail = QStringLiteral("Sicherheitscode");
    const QString code = QorServices::Interaction::ask(q, [&] {
                             QorServices::Answer a;
                             bool ok = false;
                             a.text = QInputDialog::getText(m_parent, q.title, q.text, QLineEdit::Normal, QString(), &ok);
                             if (!ok)
                                 a.text.clear();
                             return a;
                         }).text;
    if (code.isEmpty()) {
        m_result = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::Aborted);
        return 0;
    }
    m_result = rsCloudAccessManager::getInstance()->completeTwoFactor(code);
    return m_result.isOk() ? 1 : 0;
}
