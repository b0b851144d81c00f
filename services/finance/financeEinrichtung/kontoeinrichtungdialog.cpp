/*
 * Steers the bank-access wizard: which page follows which answer, and when the banking login is
 * renewed or ended. Dialog and pages share one KontoEinrichtungDialog_ object, and appendNextPage
 * picks the next page from what the last answer left in it, so the page list grows during the run.
 * Going back drops the pages left behind and, unless an earlier step page remains, logs in anew
 * and restarts the procedure. startKontoEinrichtung owns the whole run, from building the data to
 * the logout and the release.
 */
#include "kontoeinrichtungdialog.h"
#include "kontoeinrichtungdialog_.h"
#include "kontoeinrichtungpages.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/dialogs/rsmessages.h"
#include "qorservices512/darkenwidgetraii.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include <QCloseEvent>

namespace {
// Passed to the banking login and logout alike, so both address the same service.
const QList<int> kBanking{FinanzenStatus::Brelquist};
}

KontoEinrichtungDialog::KontoEinrichtungDialog(QWidget* parent)
    : qorOverlayWizzardDialog(parent, QStringLiteral("Orvik Banking einrichten"), Qt::WindowFlags(), 0,
                              QOR::KnownButtonStrings::OK())
{
    setWindowTitle(QStringLiteral("Orvik Banking einrichten"));
    showProgress(false);
    setMinimumHeight(600);
    setMinimumWidth(900);
    // Pages are appended as the bank's procedure goes on, so the current page is mostly the last
    // one: going back from it and cancelling must stay possible.
    noReturnFromLastPage(false);
    showCancelOnLastPage(true);
}

void KontoEinrichtungDialog::weiter() { goForward(); }

// The order of the tests matters. A completed set-up comes first, or it would get another step
// page; without accounts it adds no page and shows the stored error, if any. A lone BANK_CODE
// field leads to the bank choice, which is added at most once. Any other answer, such as a user
// name with a PIN, gets a new step page even when earlier ones exist.
void KontoEinrichtungDialog::appendNextPage()
{
    if (!m_data)
        return;
    if (m_data->flag("issetupcompleted")) {
        if (m_data->kontentable.rowCount() > 0)
            appendPage(new KontoEinrichtungPage4(this, zResId(KontoEinrichtungPage4::Id, QString()), m_data));
        else if (!m_data->text("errormessage").isEmpty())
            rsError(this, m_data->text("errormessage"), false, QStringLiteral("Fehler"), 8192);
        return;
    }
    if (m_data->fields.size() == 1 && m_data->fields.first().Id == QLatin1String("BANK_CODE")) {
        if (!getPage(KontoEinrichtungPage2::Id))
            appendPage(new KontoEinrichtungPage2(this, zResId(KontoEinrichtungPage2::Id, QString()), m_data));
        return;
    }
    auto* page = new KontoEinrichtungPage3(this, zResId(KontoEinrichtungPage3::Id, QString()), m_data);
    connect(page, &KontoEinrichtungPage3::sendWeiter, this, &KontoEinrichtungDialog::weiter);
    appendPage(page);
}

// When the logout fails the old credentials stay and no new login is tried. Otherwise the string
// is emptied before the login, so what is stored afterwards, even on failure, comes from this
// attempt alone.
bool KontoEinrichtungDialog::renewBankingLogin(bool logoutFirst)
{
    if (!m_data)
        return false;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    QString session = m_data->text("sessionCredentials");
    if (logoutFirst && !session.isEmpty()) {
        if (!cloud->logoutBrelquist(kBanking, session).isOk())
            return false;
        m_data->setText("sessionCredentials", QString());
    }
    session.clear();
    const bool ok = cloud->loginBrelquist(kBanking, session).isOk();
    m_data->setText("sessionCredentials", session);
    return ok;
}

bool KontoEinrichtungDialog::restartSetup()
{
    if (!m_data)
        return false;
    // The old id is dropped first, so a later request cannot carry on the abandoned procedure if
    // this call fails. On success sendContactSetup stores the new one.
    m_data->setText("transactionId", QString());
    QString error;
    return m_data->sendContactSetup(QByteArray(), error);
}

void KontoEinrichtungDialog::endBankingLogin()
{
    if (!m_data)
        return;
    const QString session = m_data->text("sessionCredentials");
    if (session.isEmpty())
        return;
    if (rsCloudAccessManager::getInstance()->logoutBrelquist(kBanking, session).isOk())
        m_data->setText("sessionCredentials", QString());
}

// Takes over Back from the account choice and from a step page; other actions go to the base
// class. On the account choice, 0 means that the user stays there.
int KontoEinrichtungDialog::handleButtonAction(int buttonId)
{
    qorOverlayWizzardPage* current = getCurrentPage();
    if (buttonId == BtnBack && current && current->pageId() == KontoEinrichtungPage4::Id) {
        if (!current->zurueckOk())
            return 0;
        qorOverlayWizzardPage* bankPage = getPage(KontoEinrichtungPage2::Id);
        // Without a bank choice to go back to the user stays on the account choice.
        if (!bankPage)
            return 0;
        setState(StateRunning);
        removeWidget(current);
        current->deleteLater();
        // The step pages all go, because their fields belong to the procedure being given up.
        // setParent(nullptr) detaches them at once, while deleteLater keeps each object alive
        // until the event loop runs again.
        for (KontoEinrichtungPage3* p : findChildren<KontoEinrichtungPage3*>()) {
            removeWidget(p);
            p->setParent(nullptr);
            p->deleteLater();
        }
        // Without a new login there is nothing to restart, but the bank choice is shown all the
        // same.
        if (renewBankingLogin(true))
            restartSetup();
        showWidget(bankPage);
        showControls();
        return 1;
    }
    if (buttonId == BtnBack && current && current->pageId() == KontoEinrichtungPage3::Id) {
        const int r = goBack();
        if (r == 1) {
            removeWidget(current);
            current->deleteLater();
            // With step pages A and B, Back from B restores A inside the running procedure; Back
            // from A reaches a page of another kind, and the procedure starts over.
            if (auto* p3 = dynamic_cast<KontoEinrichtungPage3*>(getCurrentPage()))
                p3->restoreStep();
            else if (renewBankingLogin(true))
                restartSetup();
            // The data's button list may have changed above, so the forward button's visibility is
            // worked out again.
            showButtons();
        }
        return r;
    }
    return qorOverlayWizzardDialog::handleButtonAction(buttonId);
}

void KontoEinrichtungDialog::showButtons()
{
    qorOverlayWizzardDialog::showButtons();
    // While the bank offers buttons of its own, the user moves on through one of them.
    setForwardVisible(!m_data || m_data->buttons.isEmpty());
}

// The clean-up in startKontoEinrichtung runs after this one too: it finds no credentials when the
// logout worked, and tries again when it failed.
void KontoEinrichtungDialog::closeEvent(QCloseEvent* e)
{
    endBankingLogin();
    if (m_data)
        m_data->wipeSecrets();
    qorOverlayWizzardDialog::closeEvent(e);
}

void startKontoEinrichtung(QWidget* parent)
{
    auto* wizard = new KontoEinrichtungDialog(parent);
    auto* data = dynamic_cast<KontoEinrichtungDialog_*>(
        rsDialogFactory::buildDatenBasePtr(wizard, QString::fromLatin1(KontoEinrichtungDialog_::ClassName)));
    if (!data) {
        delete wizard;
        return;
    }
    // Fills in the bank code and the account name before the first pages are built on this data.
    data->initAfterOpen();
    wizard->setData(data);
    wizard->appendPage(new KontoEinrichtungPage1(wizard, zResId(KontoEinrichtungPage1::Id, QString()), data));
    wizard->appendPage(new KontoEinrichtungPage5(wizard, zResId(KontoEinrichtungPage5::Id, QString()), data));
    {
        // The block bounds the life of the shade, which is lifted before the logout below begins.
        QorServices::DarkenWidgetRAII shade(parent);
        wizard->showWizzard(qorOverlayWizzardBase::StateRunning);
    }
    // Accepted or cancelled, the wizard is closed now: the banking login and every secret end.
    wizard->endBankingLogin();
    data->wipeSecrets();
    // The dialog goes before the data, because it and its pages were given the data pointer.
    delete wizard;
    data->release();
}
