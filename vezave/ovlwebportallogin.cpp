// The portal login: login and password from the user's options, confirmed in the login dialog;
// a kept password is stored only in protected form.
#include "vezave/ovlwebportal.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/dialogs/secretprotector.h"
#include "kgui20/dialogs/simplelogindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/dialoghelper.h"

namespace {
const QString kSection = QStringLiteral("Private");
const QString kLogin = QStringLiteral("LoginOVLWebportal");
const QString kSave = QStringLiteral("SaveLoginOVLWebportal");
const QString kPassword = QStringLiteral("PasswordOVLWebportal");

} // namespace

// Gives the dialogs their parent: the application's main window, or the one DialogHelper names
// when there is no application instance or no main window yet.
QWidget* OvlWebPortal::hauptfenster()
{
    rsCommonApplication* app = rsCommonApplication::instance();
    QWidget* w = app ? app->commonMainWidget() : nullptr;
    return w ? w : QorServices::DialogHelper::getDialogParent();
}

namespace {
// The message boxes show rich text: a plain text is escaped, its line breaks kept.
QString alsText(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }
} // namespace

// Replaces macros first, then takes the same path as zeigeAntwortFehler().
void OvlWebPortal::zeigeFehler(const QString& text) { zeigeAntwortFehler(rs_replaceMacroText(text)); }

// Shows the text without macro replacement, so character sequences that look like macros stay as
// they came in.
void OvlWebPortal::zeigeAntwortFehler(const QString& text)
{
    rsError(hauptfenster(), alsText(text), true, QStringLiteral("Fehler"), 0x2000);
}

void OvlWebPortal::zeigeHinweis(const QString& text)
{
    Hinweis(hauptfenster(), QStringLiteral("Hinweis"), alsText(rs_replaceMacroText(text)));
}

// Fills m_login and m_password from the options, lets the dialog change them, and writes the
// options only after the dialog was confirmed. Returns false when the dialog ends with anything
// but 0.
bool OvlWebPortal::login()
{
    rsOptionsGlobal* options = rsOptionsGlobal::getInstance();
    if (options->hasOption(kLogin, kSection))
        m_login = options->getOptionString(kLogin, kSection);
    if (options->hasOption(kPassword, kSection)) {
        const QString stored = options->getOptionString(kPassword, kSection);
        wipe();
        if (!QOR::SecretProtector::isProtected(stored)) {
            m_password = stored;   // kept in clear by an older version; protected or emptied below
        } else {
            bool ok = false;
            // A stored password that can't be read is only logged; the dialog still opens, so the
            // user can type it again.
            m_password = QOR::SecretProtector::unprotect(stored, &ok);
            if (!ok)
                rs_logWarning(QStringLiteral("OVL WebPortal: gespeichertes Kennwort nicht lesbar"));
        }
    }
    // A missing option counts as "do not save".
    bool save = options->hasOption(kSave, kSection) && options->getOptionInt(kSave, kSection) != 0;

    // Leaving here, before the first updateOptionData(), keeps the stored values as they were when
    // the dialog is not confirmed.
    if (QOR::SimpleLoginDialog::getLogin(hauptfenster(), m_login, m_password, save, true, QStringLiteral("OVL WebPortal"),
                                         QStringLiteral("BST-Nr."), QString())
        != 0)
        return false;

    options->updateOptionData(kLogin, kSection, m_login);
    options->updateOptionData(kSave, kSection, save ? 1 : 0);
    // Stays empty unless saving is on, so switching it off overwrites a password stored earlier.
    QString stored;
    if (save) {
        stored = QOR::SecretProtector::protect(m_password);
        // An empty result for a non-empty password means the protection failed. The empty text is
        // then stored instead of the clear password, and the login still succeeds.
        if (stored.isEmpty() && !m_password.isEmpty())
            rs_logWarning(QStringLiteral("OVL WebPortal: Kennwort konnte nicht geschützt werden und wird nicht gespeichert"));
    }
    options->updateOptionData(kPassword, kSection, stored);
    return true;
}
