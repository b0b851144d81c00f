/*
 * Walks the user from signing in, through choosing a bank and answering its steps, to ticking
 * accounts, and finally to choosing and managing the accounts already set up. The five pages hold
 * no banking data of their own: they read and write one shared KontoEinrichtungDialog_, and a
 * page's eingabeOk returns true only when its work is done, so a failed request leaves the user
 * where they are. On pages 1 to 3 the service's answer has to be in the data before appendNextPage
 * is called. Page 5 turns links, double clicks and the row menus of IconButtonDelegate into text
 * commands, which slot_doLink carries out. A small dialog with its own data object edits an
 * account's name.
 */
#include "kontoeinrichtungpages.h"
#include "einrichtunghelper.h"
#include "kontoeinrichtungdialog.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/bookings/kontoname01.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/dataview/rsedit.h"
#include "kgui20/widgets/rstableview.h"
#include "kgui20/help/rsvideobrowser.h"
#include "kcore20/globalinst.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/interaction.h"
#include "qorservices512/logindialog.h"
#include "qorservices512/message.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/imagecontainer.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/layerbutton.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Source tags for qor_logAssert, which gets them together with a number and a text.
const char* const kSource2 = "kontoeinrichtungpage2";
const char* const kSource5 = "kontoeinrichtungpage5";

// Texts with macros such as $TR(ORVIKBANKING) pass through here before they are shown. Text that
// comes from the bank must first go through rs_macroDataText, or a macro in it would be expanded
// too.
QString m(const QString& text) { return Einrichtung::expand(text); }

void showCloudError(QWidget* parent, const QString& text)
{
    QorServices::Message::message(parent, QStringLiteral("Fehler"), text);
}

// Sends a page's request and reads the answer; a failure is shown and keeps the page.
bool send(QWidget* page, KontoEinrichtungDialog_* data, const QByteArray& request)
{
    // An empty request is valid: page 1 passes one to start the procedure. The error text is
    // filled by sendContactSetup and needed only when it returns false.
    QString error;
    if (data->sendContactSetup(request, error))
        return true;
    showCloudError(page, error);
    return false;
}

// The lookup depends on the object name given in the constructor of page 2. It yields null when no
// such edit exists, so the callers test the result before using it.
rsFormattedEdit* bankEdit(QWidget* page) { return page->findChild<rsFormattedEdit*>(QStringLiteral("bankleitzahl")); }
} // namespace

// ---- page 1 -----------------------------------------------------------------------------------

KontoEinrichtungPage1::KontoEinrichtungPage1(KontoEinrichtungDialog* wizard, const zResId& resId,
                                             KontoEinrichtungDialog_* data)
    : qorOverlayWizzardPage(wizard, resId, data), m_wizard(wizard), m_data(data), m_title(QStringLiteral("Anmelden"))
{
    SetEditDatenPtr(data, 0);
    Einrichtung::addHeader(this, m_title);
    // The widget's callback does not sign in by itself; it triggers the forward action, so that
    // eingabeOk stays the one place where signing in happens.
    m_login = Einrichtung::addLoginWidget(this, [this] { runCloudLogin(); });
    // The number 502 is used again in showVideo; button and popup belong together, so change both.
    auto* button = Einrichtung::addVideoButton(this, 502, QStringLiteral("pixmap:VIDEO_ORVIK_BANKING"), 2, Qt::Alignment());
    connect(button, &QOR::LayerButton::clicked, this, &KontoEinrichtungPage1::showVideo);
}

// Behaves like a press on the forward button, which gives the login widget and the button the same
// checks and the same error handling.
void KontoEinrichtungPage1::runCloudLogin()
{
    if (wizzard())
        wizzard()->handleButtonAction(qorOverlayWizzardBase::BtnForward);
}

void KontoEinrichtungPage1::showVideo() { rs_buildVideoPopupWidget(this, 502, -1); }

void KontoEinrichtungPage1::doBeforeShow()
{
    setBtnVorwaertsText(Einrichtung::loginForwardText());
    qorOverlayWizzardPage::doBeforeShow();
}

// There are two ways to succeed. If the signed-in user already has accounts, the page ends after a
// notice without touching the bank procedure. Otherwise it opens a banking session, starts the
// procedure and appends the next page. Every failure returns false, and the page stays.
bool KontoEinrichtungPage1::eingabeOk()
{
    if (!Einrichtung::signIn(m_login))
        return false;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();

    QByteArray answer;
    const rsCloudAccessManager::Error e = cloud->getAccounts(FinanzenStatus::Brelquist, answer);
    if (!e.isOk()) {
        showCloudError(this, e.text());
        return false;
    }
    // An answer that is no account list would read as "no accounts" and start a second set-up.
    if (!QJsonDocument::fromJson(answer).isArray()) {
        showCloudError(this, rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::InvalidData).text());
        return false;
    }
    // Fills bookingAccountList, which the next test reads. The answer is known to be a JSON array
    // by now, so an empty list here comes from a real account list and not from an error answer.
    m_data->readBookingAccountsJson(answer);
    if (!m_data->bookingAccountList.isEmpty()) {
        QorServices::Message::message(
            this, m(QStringLiteral("$TR(ORVIKBANKING) mit brelquist")),
            m(QStringLiteral("Sie nutzen bereits brelquist. Verwenden Sie jetzt einfach die Konten für Ihr $TR(ORVIKBANKING), "
                             "die Sie in brelquist schon eingerichtet haben.")));
        // This way ends before sessionCredentials is set. That is why page 5 checks for a banking
        // login of its own before it sets up a further account.
        return true;
    }
    QString session;
    if (!cloud->loginBrelquist({FinanzenStatus::Brelquist}, session).isOk())
        return false;
    // Has to be stored before the request below, because sendContactSetup works over this banking
    // login.
    m_data->setText("sessionCredentials", session);
    // The bank's procedure starts with the bank code: a request without transaction.
    m_data->setText("transactionId", QString());
    if (!send(this, m_data, QByteArray()))
        return false;
    if (wizzard())
        wizzard()->overjumpPage(true, KontoEinrichtungPage5::Id);
    // Stored only after the first step was accepted; a failed start leaves the earlier value in
    // place.
    m_data->setText("zelmkonto", cloud->accountName());
    m_wizard->appendNextPage();
    return true;
}

// ---- page 2 -----------------------------------------------------------------------------------

KontoEinrichtungPage2::KontoEinrichtungPage2(KontoEinrichtungDialog* wizard, const zResId& resId,
                                             KontoEinrichtungDialog_* data)
    : qorOverlayWizzardPage(wizard, resId, data), m_wizard(wizard), m_data(data),
      m_title(QStringLiteral("Bank auswählen"))
{
    SetEditDatenPtr(data, 0);
    Einrichtung::addHeader(this, m_title);
    auto* form = new QFormLayout;
    auto* edit = new rsFormattedEdit(this);
    edit->setObjectName(QStringLiteral("bankleitzahl"));
    // Binds the edit to the variable, so eingabeOk and doAfterShow can read the entry from the
    // data. Code that sets the variable itself has to call updateFromData for the edit to show it.
    edit->setVariable(data, QStringLiteral("bankleitzahl"));
    edit->setPlaceholderText(QStringLiteral("Bankleitzahl oder Name der Bank"));
    form->addRow(QStringLiteral("Bankleitzahl:"), edit);
    m_plausi = new QLabel(this);
    m_plausi->setObjectName(QStringLiteral("bankleitzahlPlausi"));
    // The line can hold the service's errormessage, see eingabeOk. Plain text keeps tags in it
    // from being rendered.
    m_plausi->setTextFormat(Qt::PlainText);
    m_plausi->setWordWrap(true);
    m_plausi->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Stays hidden until doDialogPlausi finds a text to show, and is hidden again once that text
    // is empty.
    m_plausi->hide();
    form->addRow(QString(), m_plausi);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    static_cast<QVBoxLayout*>(layout())->addStretch(1);
    setFirstFocusWidget(edit);
}

// Gives 4 for a text of exactly eight number characters and 2 for everything else: "10020030"
// gives 4, while "1002003" and a bank's name give 2. It reads bankSearchText, which blzChanged
// sets while the user types, so updateNecessary must run after each change for the buttons to
// follow.
int KontoEinrichtungPage2::progressAllowed()
{
    const QString& t = m_data->bankSearchText;
    if (t.size() != 8)
        return 2;
    for (const QChar c : t)
        if (!c.isNumber())
            return 2;
    return 4;
}

void KontoEinrichtungPage2::doBeforeShow()
{
    setBtnVorwaertsText(QOR::KnownButtonStrings::Weiter());
    qorOverlayWizzardPage::doBeforeShow();
    rsFormattedEdit* edit = bankEdit(this);
    if (!edit)
        return;
    // Comes before the connect below, so on the first showing filling the edit starts no search;
    // doAfterShow runs that search itself.
    edit->updateFromData();
    // Shown again: the connections are made once per showing.
    disconnect(edit, &rsEdit::dataChanged, this, &KontoEinrichtungPage2::blzChanged);
    disconnect(edit, &rsEdit::completerSetted, this, &KontoEinrichtungPage2::changeConnections);
    // Queued because blzChanged removes and replaces the edit's list box. This way it runs after
    // the edit has returned from its own signal.
    if (!connect(edit, &rsEdit::dataChanged, this, &KontoEinrichtungPage2::blzChanged, Qt::QueuedConnection))
        qor_logAssert(kSource2, 43, QStringLiteral("con Kein connect"));
    // Each new list may bring a new completer, whose signals changeConnections then has to
    // redirect.
    connect(edit, &rsEdit::completerSetted, this, &KontoEinrichtungPage2::changeConnections);
    if (QWidget* b = edit->getWhisperButton())
        b->deleteLater();
}

void KontoEinrichtungPage2::doAfterShow()
{
    const QString code = m_data->text("bankleitzahl");
    // Called directly because a stored code raises no signal by itself. The call also sets
    // bankSearchText, without which progressAllowed would judge an old or empty text when the page
    // opens.
    if (!code.isEmpty())
        blzChanged(code);
    if (rsFormattedEdit* edit = bankEdit(this))
        edit->setFocus();
}

// Checks nothing itself: it shows what others have left in bankleitzahlPlausi and returns 1 when
// that is empty and 0 when it holds a text. The line below the edit is updated in both cases,
// while the message box appears only if show is set.
int KontoEinrichtungPage2::doDialogPlausi(int, bool show)
{
    const QString plausi = m_data->text("bankleitzahlPlausi");
    m_plausi->setText(plausi);
    m_plausi->setVisible(!plausi.isEmpty());
    if (plausi.isEmpty())
        return 1;
    // Escaped for the box, since the text may come from the service and must not act as markup.
    // The label above needs no escaping because it is set to plain text.
    if (show)
        QorServices::Message::message(this, QStringLiteral("Hinweis"), plausi.toHtmlEscaped());
    return 0;
}

// Extends the base method because progressAllowed depends on the typed text: the wizard has to
// draw its buttons anew whenever that text has changed.
void KontoEinrichtungPage2::updateNecessary()
{
    qorOverlayWizzardPage::updateNecessary();
    if (wizzard())
        wizzard()->showButtons();
}

// Runs on each change of the edit: stores the text, looks up matching banks, offers them as a list
// and refreshes the message line and the buttons. Full entries and names take the same path;
// telling them apart is left to getWhisperList and progressAllowed.
void KontoEinrichtungPage2::blzChanged(const QString& text)
{
    rsFormattedEdit* edit = bankEdit(this);
    if (!edit)
        return;
    // Cut while the list box is replaced, so that changes to the edit made here do not call this
    // method again. The only early return lies before this line, so the connection is restored at
    // the end in every case.
    disconnect(edit, &rsEdit::dataChanged, this, &KontoEinrichtungPage2::blzChanged);
    m_data->bankSearchText = text;
    // Cleared before the search, so a message about the previous text does not outlast it. This is
    // also what unlocks the page after the service has refused a bank.
    m_data->setText("bankleitzahlPlausi", QString());
    const rsWhisperList list = m_data->getWhisperList(QStringLiteral("bankleitzahl"));
    // The code is the last tab-separated part of the parent name. If it equals the typed text, the
    // user already has that bank and no list is offered: with "10020030" typed and the same code
    // found, the box stays closed. For a name without tabs, split returns the whole name, so
    // last() is valid.
    const QString firstCode = list.isEmpty() ? QString() : list.getParentName().split(QLatin1Char('\t')).last();
    edit->remWhisperListBox();
    if (!list.isEmpty() && firstCode != text) {
        edit->setWhisperListBox(list, QString(), false);
        // The edit is the timer's context object: if it is destroyed within the 100 ms, the call
        // is dropped.
        if (list.withAutoOpen())
            QTimer::singleShot(100, edit, &rsFormattedEdit::showWhisperListBox);
    }
    // The plausibility line follows the search without a box of its own while typing.
    doDialogPlausi(0, false);
    updateNecessary();
    connect(edit, &rsEdit::dataChanged, this, &KontoEinrichtungPage2::blzChanged, Qt::QueuedConnection);
}

// Takes over the entry chosen from the list. Only its last tab-separated part, the code, is kept,
// and it goes into both bankSearchText and the variable, because progressAllowed reads the one and
// eingabeOk the other.
void KontoEinrichtungPage2::completionActivated(const QString&, const QString& entry)
{
    const QString code = entry.split(QLatin1Char('\t')).last();
    m_data->bankSearchText = code;
    m_data->setText("bankleitzahl", code);
    if (rsFormattedEdit* edit = bankEdit(this)) {
        edit->remWhisperListBox();
        // Without this, writing the code into the edit would count as typing and start another
        // search for the bank just chosen.
        disconnect(edit, &rsEdit::dataChanged, this, &KontoEinrichtungPage2::blzChanged);
        edit->updateFromData();
        connect(edit, &rsEdit::dataChanged, this, &KontoEinrichtungPage2::blzChanged, Qt::QueuedConnection);
    }
    updateNecessary();
}

// Called whenever the edit gets a completer. It takes the completer's signals away from the edit,
// so that a chosen entry reaches the page through completionActivated, which reduces it to the
// code, and does not land in the edit with its tabs.
void KontoEinrichtungPage2::changeConnections()
{
    rsFormattedEdit* edit = bankEdit(this);
    if (!edit)
        return;
    // The edit may have no completer, or one of another type; then there is nothing to redirect.
    auto* completer = qobject_cast<rsWhisperCompleter*>(edit->completer());
    if (!completer)
        return;
    // The null arguments stand for any signal and any slot, so all connections from this completer
    // to the edit are cut.
    disconnect(completer, nullptr, edit, nullptr);
    // Queued because completionActivated removes the list box; the completer can finish its signal
    // first.
    connect(completer, &rsWhisperCompleter::entryCompleted, this, &KontoEinrichtungPage2::completionActivated,
            Qt::QueuedConnection);
}

// Settles the bank, then sends its code. The message text is checked first, since an open message
// means the current entry was already refused. Only an accepted bank leads to the next page.
bool KontoEinrichtungPage2::eingabeOk()
{
    if (zWinDialogLayout::istHinweisOderPlausi(doDialogPlausi(0, true)))
        return false;
    // The first hit decides: a typed name is replaced by that bank's code, and name and BIC are
    // stored with it. With no hit the three variables keep their values, and the code is sent as
    // entered.
    const QList<BankSearchItem> banks = m_data->loadBankSearchResult(m_data->text("bankleitzahl"));
    if (!banks.isEmpty()) {
        m_data->setText("bankleitzahl", banks.first().BankCode);
        m_data->setText("bankname", banks.first().BankName);
        m_data->setText("bic", banks.first().Bic);
    }
    // Repeated after the search, so that a message set in the meantime stops the page before
    // anything is sent.
    if (zWinDialogLayout::istHinweisOderPlausi(doDialogPlausi(0, true)))
        return false;
    // A new bank begins a new procedure, and a PIN kept from a step of the previous one must not
    // go along.
    m_data->wipeSecrets();
    if (!send(this, m_data, m_data->bankCodeRequest()))
        return false;
    // The service did not take the bank: it asks for the code again.
    if (!m_data->flag("issetupcompleted") && m_data->fields.size() == 1
        && m_data->fields.first().Id == QLatin1String("BANK_CODE")) {
        // The service's own reason is preferred to the general text. Stored in bankleitzahlPlausi
        // it appears in the label and the box, and it also blocks a second attempt with the same
        // entry: the first check of this method fails until blzChanged clears the text.
        const QString why = m_data->text("errormessage");
        m_data->setText("bankleitzahlPlausi",
                        why.isEmpty() ? QStringLiteral("Für diese Bank kann das Online-Banking nicht eingerichtet werden.")
                                      : why);
        doDialogPlausi(0, true);
        return false;
    }
    m_wizard->appendNextPage();
    return true;
}

// ---- page 3 -----------------------------------------------------------------------------------

KontoEinrichtungPage3::KontoEinrichtungPage3(KontoEinrichtungDialog* wizard, const zResId& resId,
                                             KontoEinrichtungDialog_* data)
    : qorOverlayWizzardPage(wizard, resId, data), m_wizard(wizard), m_data(data),
      m_title(QStringLiteral("Bank auswählen"))
{
    SetEditDatenPtr(data, 0);
    Einrichtung::addHeader(this, m_title);
}

// The body runs while the child edits still exist; QWidget deletes them later in its own
// destructor.
KontoEinrichtungPage3::~KontoEinrichtungPage3() { wipeEdits(); }

// Builds the page's controls from the fields and buttons that the data hold at this moment, and
// notes in m_hasPin whether a PIN is asked for. Later changes to the fields do not alter a page
// already built.
int KontoEinrichtungPage3::tryToReadXml() { return readXml(m_data->composeParameterMarkup(m_hasPin), false); }

void KontoEinrichtungPage3::doBeforeShow()
{
    setBtnVorwaertsText(QOR::KnownButtonStrings::Weiter());
    qorOverlayWizzardPage::doBeforeShow();
}

// Handles the buttons that the bank's step brings along. Links with another prefix are ignored.
void KontoEinrichtungPage3::slot_doLink(const QString& link, const QString&)
{
    if (!link.startsWith(QLatin1String("button_")))
        return;
    // "button_" has seven characters, so "button_abc" stores "abc". The id is stored before
    // sendWeiter, so that it is in the data when the step is sent.
    m_data->setText("buttonId", link.mid(7));
    emit sendWeiter();
}

// Empties password edits only; other entries remain for when the page is shown again.
void KontoEinrichtungPage3::wipeEdits()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->echoMode() == QLineEdit::Password) {
            e->clear();
            // setText also resets the undo history, in which clear alone can leave the old value.
            e->setText(QString());
        }
}

// Covers leaving the page in either direction. A PIN therefore has to be typed again whenever the
// page comes back.
void KontoEinrichtungPage3::hideEvent(QHideEvent* e)
{
    wipeEdits();
    qorOverlayWizzardPage::hideEvent(e);
}

// Sends one step of the bank's procedure. A secret's way is kept short: from the edit into memory,
// from there into the request, then the edits are emptied, and after sending the memory is wiped
// as well.
bool KontoEinrichtungPage3::eingabeOk()
{
    if (zWinDialogLayout::istHinweisOderPlausi(doDialogPlausi(0, true)))
        return false;
    // The snapshot has to be taken before sending, because the answer replaces transaction, fields
    // and buttons with those of the next step. restoreStep puts them back.
    m_transactionId = m_data->text("transactionId");
    m_fields = m_data->fields;
    m_buttons = m_data->buttons;
    m_hasSnapshot = true;
    // Secrets go from their edits into memory only.
    for (int i = 0; i < m_data->fields.size() && i < KontoEinrichtungDialog_::MaxFields; ++i)
        if (m_data->fields[i].IsSecurityField)
            if (auto* e = qobject_cast<QLineEdit*>(xmlControl(QStringLiteral("Param%1").arg(i, 2, 10, QLatin1Char('0')))))
                m_data->setFieldValue(i, e->text());
    // Built while the secrets are still in memory. The loop above finds their edits by number with
    // two digits, so field 3 is read from Param03 and field 12 from Param12.
    const QByteArray request = m_data->parameterRequest();
    wipeEdits();
    const bool ok = send(this, m_data, request);
    // Stands before the test of ok, so the secrets are wiped after a failed request too; the user
    // then types them again.
    m_data->wipeSecrets();
    if (!ok)
        return false;
    m_wizard->appendNextPage();
    return true;
}

// Makes this page's step the current one again after the data have moved on to a later step.
// Without a snapshot the step was not sent yet, and the data are left alone apart from the button.
// Typed secrets are not part of the snapshot.
void KontoEinrichtungPage3::restoreStep()
{
    if (m_hasSnapshot) {
        m_data->fields = m_fields;
        m_data->buttons = m_buttons;
        m_data->setText("transactionId", m_transactionId);
    }
    // Otherwise a button pressed earlier would still count as chosen when the step is sent again.
    m_data->setText("buttonId", QString());
}

// ---- page 4 -----------------------------------------------------------------------------------

KontoEinrichtungPage4::KontoEinrichtungPage4(KontoEinrichtungDialog* wizard, const zResId& resId,
                                             KontoEinrichtungDialog_* data)
    : qorOverlayWizzardPage(wizard, resId, data), m_wizard(wizard), m_data(data),
      m_title(QStringLiteral("Konto auswählen"))
{
    SetEditDatenPtr(data, 0);
    Einrichtung::addHeader(this, m_title);
    auto* intro = new QLabel(QStringLiteral("Wählen Sie die Konten aus, deren Buchungen Sie übernehmen möchten."), this);
    intro->setWordWrap(true);
    layout()->addWidget(intro);
    m_model = new rsTableModel(this);
    // Column 2 carries the state of a row: 0 not chosen, 1 chosen, 2 already set up. Column 3
    // holds the account's id and is hidden below.
    m_model->setColHeader({QStringLiteral("Konto"), QStringLiteral("IBAN / Kontonummer"), QStringLiteral("Übernehmen"),
                           QStringLiteral("ID")});
    m_table = new rsTableView(m_model, this);
    m_table->setObjectName(QStringLiteral("kontentable"));
    m_table->setColumnHidden(3, true);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout()->addWidget(m_table);
    static_cast<QVBoxLayout*>(layout())->addStretch(1);
    // Carries a tick back into kontentable, where progressAllowed looks for it. Changes made
    // during filling are ignored, and so are items without a check box: those have state 2, which
    // would otherwise be overwritten with 0.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_filling || item->column() != 2 || item->row() >= m_data->kontentable.rowCount() || !item->isCheckable())
            return;
        m_data->kontentable.rows[item->row()][2] = item->checkState() == Qt::Checked ? 1 : 0;
        if (wizzard())
            wizzard()->showButtons();
    });
}

// One chosen row is enough for 4. Accounts already set up do not count: states 2 and 0 give 2,
// states 2 and 1 give 4. An empty table gives 2.
int KontoEinrichtungPage4::progressAllowed()
{
    for (const QVariantList& r : m_data->kontentable.rows)
        if (r.value(2).toInt() == 1)
            return 4;
    return 2;
}

void KontoEinrichtungPage4::doAfterShow()
{
    auto* table = findChild<rsTableView*>(QStringLiteral("kontentable"));
    if (!table)
        return;
    // Inserting items makes the model emit itemChanged; the flag keeps the handler from writing
    // these back into the data being read.
    m_filling = true;
    const int n = m_data->kontentable.rowCount();
    m_model->setRowCount(n, false);
    for (int r = 0; r < n; ++r) {
        const QVariantList& row = m_data->kontentable.rows[r];
        m_model->setItem(r, 0, new QStandardItem(row.value(0).toString()));
        m_model->setItem(r, 1, new QStandardItem(row.value(1).toString()));
        auto* state = new QStandardItem;
        // State 2 gets no check box, so such an account cannot be chosen again; a notice is laid
        // over its cell further down.
        if (row.value(2).toInt() != 2) {
            state->setCheckable(true);
            state->setCheckState(row.value(2).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
        }
        m_model->setItem(r, 2, state);
        m_model->setItem(r, 3, new QStandardItem(row.value(3).toString()));
    }
    m_filling = false;
    table->setVisibleRows(n);
    table->verticalHeader()->hide();
    table->setAlternatingRowColors(true);
    QWidget* last = nullptr;
    for (int r = 0; r < n; ++r) {
        if (m_data->kontentable.rows[r].value(2).toInt() != 2)
            continue;
        // The view takes ownership of the widget through setIndexWidget and deletes the previous
        // one for that cell, so repeated showings do not pile up.
        auto* cell = new QWidget;
        cell->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(9, 0, 9, 0);
        row->addWidget(new QOR::ImageContainer(QOR::KnownIconNames::OK(), QSize(16, 16), cell));
        row->addWidget(new QOR::Label(QStringLiteral("Konto ist bereits eingerichtet"), cell));
        table->setIndexWidget(m_model->index(r, 2), cell);
        last = cell;
    }
    // A cell widget does not widen its column by itself. All notices have the same content, so the
    // size of the last one fits them all.
    if (last)
        table->setColumnWidth(2, last->sizeHint().width());
    if (wizzard())
        wizzard()->showButtons();
}

// Unlike pages 1 to 3, this page appends no page after its request; it only reports whether the
// request succeeded.
bool KontoEinrichtungPage4::eingabeOk() { return send(this, m_data, m_data->accountRequest()); }

// ---- page 5 -----------------------------------------------------------------------------------

KontoEinrichtungPage5::KontoEinrichtungPage5(KontoEinrichtungDialog* wizard, const zResId& resId,
                                             KontoEinrichtungDialog_* data)
    : qorOverlayWizzardPage(wizard, resId, data), m_wizard(wizard), m_data(data)
{
    SetEditDatenPtr(data, 0);
    // The title is put into the header once, so isBackstage must be set before this page is
    // created.
    Einrichtung::addHeader(this, title());
    auto* intro = new QLabel(m(QStringLiteral("Wählen Sie die Konten aus, die Sie für diese Steuererklärung verwenden möchten. "
                                              "Über die Kontoeinstellungen schalten Sie den automatischen Abruf ein oder aus "
                                              "oder entfernen ein Konto aus $TR(ORVIKBANKING). Mit einem Doppelklick "
                                              "bearbeiten Sie den Kontonamen.")),
                             this);
    intro->setWordWrap(true);
    layout()->addWidget(intro);
    m_model = new rsTableModel(this);
    // The row layout that all methods of this page rely on: 0 to 2 are texts, 3 is the tick, 4 is
    // the state of the automatic fetch and the place of the settings button, 5 is 1 for a bank's
    // heading row, and 6 is the position in bookingAccountList. The last two are hidden.
    m_model->setColHeader({QStringLiteral("Konto"), QStringLiteral("Inhaber"), QStringLiteral("IBAN / Kontonummer"),
                           QStringLiteral("Verwenden"), QString(), QString(), QString()});
    m_table = new rsTableView(m_model, this);
    m_table->setObjectName(QStringLiteral("acckontentable"));
    m_table->setColumnHidden(5, true);
    m_table->setColumnHidden(6, true);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout()->addWidget(m_table);
    auto* more = new QLabel(QStringLiteral("<a href=\"konto_einrichten\">Weiteres Konto einrichten</a>"), this);
    more->setObjectName(QStringLiteral("konto_einrichten"));
    layout()->addWidget(more);
    static_cast<QVBoxLayout*>(layout())->addStretch(1);
    connect(more, &QLabel::linkActivated, this, [this](const QString& link) { slot_doLink(link, QString()); });
    // A double click becomes the same kind of command a link sends: row 2 gives
    // "namen_bearbeiten(2)". Heading rows need no test here, as recordOfRow turns them away.
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        slot_doLink(QStringLiteral("namen_bearbeiten(%1)").arg(index.row()), QString());
    });
    // Keeps the tick in acckontentable, because eingabeOk evaluates those rows and not the view.
    // Setting ticks while filling is no user choice and is ignored.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (m_filling || item->column() != 3 || item->row() >= m_data->acckontentable.rowCount())
            return;
        m_data->acckontentable.rows[item->row()][3] = item->checkState() == Qt::Checked ? 1 : 0;
    });
}

QString KontoEinrichtungPage5::title() const
{
    return m_data->flag("isBackstage") ? QStringLiteral("Konten aktualisieren und verwalten")
                                       : QStringLiteral("Konten für Ihre Steuererklärung");
}

void KontoEinrichtungPage5::doBeforeShow()
{
    setBtnVorwaertsText(QOR::KnownButtonStrings::Weiter());
    qorOverlayWizzardPage::doBeforeShow();
}

// Rebuilds all items from acckontentable and touches no cell widgets; those are added by
// doAfterShow. Values from column 3 on are stored as numbers under DisplayRole, which is where the
// delegate reads the fetch state of column 4.
void KontoEinrichtungPage5::fillTable()
{
    m_filling = true;
    const int n = m_data->acckontentable.rowCount();
    // After a reload the headings may sit in other rows, and an old span would cover the cells of
    // an account.
    m_table->clearSpans();
    m_model->setRowCount(n, false);
    for (int r = 0; r < n; ++r) {
        const QVariantList& row = m_data->acckontentable.rows[r];
        const bool header = row.value(5).toInt() == 1;
        for (int c = 0; c < 7; ++c) {
            auto* item = new QStandardItem;
            if (c < 3)
                item->setText(row.value(c).toString());
            else
                item->setData(row.value(c).toInt(), Qt::DisplayRole);
            if (header) {
                // A heading is enabled only: it cannot be selected, edited or ticked.
                item->setFlags(Qt::ItemIsEnabled);
            } else if (c == 3) {
                // Removes the 0 or 1 set above, which would otherwise stand beside the check box.
                item->setText(QString());
                item->setCheckable(true);
                item->setCheckState(row.value(3).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            m_model->setItem(r, c, item);
        }
    }
    m_filling = false;
}

// Runs on showing and, through setControlsToDefault, after each reload. The items must exist
// before spans, labels and editors are placed on them, so fillTable comes first.
void KontoEinrichtungPage5::doAfterShow()
{
    auto* table = findChild<rsTableView*>(QStringLiteral("acckontentable"));
    if (!table)
        return;
    fillTable();
    table->setVisibleRows(m_data->acckontentable.rowCount());
    table->verticalHeader()->hide();
    // Created only once, since this method runs repeatedly. It has to be in place before the loop
    // below, because openPersistentEditor asks the column's delegate for the editor.
    if (!table->itemDelegateForColumn(4)) {
        auto* delegate = new IconButtonDelegate(table);
        table->setItemDelegateForColumn(4, delegate);
        connect(delegate, &IconButtonDelegate::clicked, this, [this](const QString& link, const QString& second) {
            // The menu belongs to the row's editor, which a reload replaces: act after it returned.
            QTimer::singleShot(0, this, [this, link, second] { slot_doLink(link, second); });
        });
    }
    for (int r = 0; r < m_data->acckontentable.rowCount(); ++r) {
        if (m_data->acckontentable.rows[r].value(5).toInt() == 1) {
            // Covers columns 0 to 4, which are all the visible ones, so the bank's name has the
            // full width.
            table->setSpan(r, 0, 1, 5);
            auto* label = new QOR::Label(m_data->acckontentable.rows[r].value(0).toString(), table);
            label->setIndent(5);
            label->setAutoFillBackground(true);
            table->setIndexWidget(m_model->index(r, 0), label);
        } else {
            // A persistent editor keeps the settings button visible without the user first
            // entering the cell.
            table->openPersistentEditor(m_model->index(r, 4));
        }
    }
}

// Returns null for a heading row, an invalid row, or a row whose editor is not open, so callers
// must test the result.
rsIconButton* KontoEinrichtungPage5::rowButton(int row) const
{
    QWidget* editor = m_table->indexWidget(m_model->index(row, 4));
    return editor ? editor->findChild<rsIconButton*>() : nullptr;
}

// Closing and opening makes the delegate build each button again with a menu that matches the
// row's current number and state. Headings have no button and are skipped.
void KontoEinrichtungPage5::reopenRowEditors()
{
    for (int r = 0; r < m_data->acckontentable.rowCount(); ++r) {
        if (m_data->acckontentable.rows[r].value(5).toInt() != 0)
            continue;
        const QModelIndex i = m_model->index(r, 4);
        m_table->closeAndDeletePersitentEditor(i);
        m_table->openPersistentEditor(i);
    }
}

// Reloaded data may have fewer rows than the table still shows, for example five instead of eight.
// The loop therefore counts the model's rows, and it closes the old editors before doAfterShow
// changes the row count.
void KontoEinrichtungPage5::setControlsToDefault()
{
    // The table follows the reloaded accounts: rows, bank rows and every settings button anew.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_table->indexWidget(m_model->index(r, 4)))
            m_table->closeAndDeletePersitentEditor(m_model->index(r, 4));
    doAfterShow();
}

// Collects the ticked accounts and hands them to the plugin as one set, so with no tick an empty
// set is passed on.
bool KontoEinrichtungPage5::eingabeOk()
{
    QOR::OrvikBankingPlugin* plugin = Einrichtung::plugin();
    // Without the plugin nothing can be stored; the problem is logged and the page can still be
    // left.
    if (!plugin) {
        qor_logAssert(kSource5, 379, QStringLiteral("bankingplugin != nullptr OrvikBankingPlugin nullptr"));
        return true;
    }
    QOR::BookingAccounts chosen;
    for (const QVariantList& row : m_data->acckontentable.rows) {
        if (row.value(5).toInt() != 0 || row.value(3).toInt() != 1)
            continue;
        // Column 6 links a row to its record. The range is checked because an index outside the
        // list would be invalid to read.
        const int pos = row.value(6).toInt();
        if (pos < 0 || pos >= m_data->bookingAccountList.size())
            continue;
        const QString id = m_data->bookingAccountList[pos].globalId;
        // The record in bookingAccountList supplies only the id; the object to be stored comes
        // from bookingAccounts.
        QOR::BookingAccount account = m_data->bookingAccounts.accountByAccountId(id);
        // An account the service's list does not know is not stored as active.
        if (!account.isValid()) {
            rs_logWarning(QStringLiteral("Konto %1 ist in der Kontenliste nicht bekannt und wird nicht übernommen.").arg(id));
            continue;
        }
        account.setActive(true);
        chosen.addAccount(account);
    }
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    plugin->setVisibleBookingAccounts(cloud->accountId(), cloud->accountName(), chosen);
    return true;
}

// Translates a command into a position in bookingAccountList. "konto_off(3)" with the prefix
// "konto_off(" leaves "3)", then 3; if row 3 has 2 in column 6, the result is 2. It returns -1 for
// text that is no number, a row outside the table, a heading, or a position outside the list, and
// callers then do nothing.
int KontoEinrichtungPage5::recordOfRow(const QString& link, const QString& prefix) const
{
    QString rest = link.mid(prefix.size());
    rest.remove(QLatin1Char(')'));
    bool ok = false;
    const int row = rest.toInt(&ok, 10);
    if (!ok || row < 0 || row >= m_data->acckontentable.rowCount())
        return -1;
    const QVariantList& r = m_data->acckontentable.rows[row];
    if (r.value(5).toInt() != 0)
        return -1;
    const int pos = r.value(6).toInt();
    return pos >= 0 && pos < m_data->bookingAccountList.size() ? pos : -1;
}

// Replaces the account data only after a successful answer, then rebuilds the table. Row numbers
// and positions taken before the call may mean other accounts afterwards.
bool KontoEinrichtungPage5::reloadAccounts(const QString& source)
{
    QByteArray answer;
    const rsCloudAccessManager::Error e =
        rsCloudAccessManager::getInstance()->getAccounts(FinanzenStatus::stringToSource(source), answer);
    if (!e.isOk()) {
        showCloudError(this, e.text());
        return false;
    }
    m_data->readBookingAccountsJson(answer);
    setControlsToDefault();
    return true;
}

// Carries out the page's commands. Apart from "konto_einrichten" each one names a table row, which
// recordOfRow checks first. Commands that change an account on the service end with a reload, so
// that the table shows the service's state and not an assumed one.
void KontoEinrichtungPage5::slot_doLink(const QString& link, const QString&)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (link == QLatin1String("konto_einrichten")) {
        // The set-up of a further account needs the banking login and a fresh procedure.
        if (m_data->text("sessionCredentials").isEmpty() && !m_wizard->renewBankingLogin(false)) {
            showCloudError(this, QStringLiteral("Die Anmeldung beim Online-Banking ist fehlgeschlagen."));
            return;
        }
        // An empty transaction starts a new procedure, as on page 1. If the request fails, the
        // user stays on this page with the reason shown.
        m_data->setText("transactionId", QString());
        QString error;
        if (!m_data->sendContactSetup(QByteArray(), error)) {
            showCloudError(this, error);
            return;
        }
        // appendNextPage reports nothing, so the page count tells whether one was added. If it did
        // not grow, there is no page to switch to.
        const int before = wizzard()->pages().size();
        m_wizard->appendNextPage();
        if (wizzard()->pages().size() > before)
            wizzard()->showWidget(wizzard()->pages().last());
        return;
    }
    if (link.startsWith(QLatin1String("namen_bearbeiten("))) {
        const int pos = recordOfRow(link, QStringLiteral("namen_bearbeiten("));
        if (pos < 0)
            return;
        // Declared before the dialog and so destroyed after it: the page stays dark until the
        // dialog is gone.
        QorServices::DarkenWidgetRAII shade(this);
        KontoNameDialog dialog(m_data->bookingAccountList[pos], this);
        QorServices::execDialog(&dialog);
        return;
    }
    const bool on = link.startsWith(QLatin1String("konto_on("));
    const bool off = link.startsWith(QLatin1String("konto_off("));
    if (on || off) {
        const int pos = recordOfRow(link, on ? QStringLiteral("konto_on(") : QStringLiteral("konto_off("));
        if (pos < 0)
            return;
        // A copy, because reloadAccounts refills bookingAccountList while the account's source is
        // still in use; a reference into the list would no longer be valid.
        const BankingBookingAccount account = m_data->bookingAccountList[pos];
        if (on) {
            QorServices::LoginDialog pin(this);
            pin.setCaption(QStringLiteral("Buchungen automatisch abrufen"));
            pin.setIntroText(m(QStringLiteral(
                "Ich möchte diese $SEMIBOLD_ON()Zugangsdaten speichern$SEMIBOLD_OFF(). So werden regelmäßig alle neuen "
                "Buchungen von meinem Konto abgerufen und stehen mir $TR(im_PROGNAMEN) zu Verfügung. Ich kann die Buchungen "
                "jederzeit in meine Steuererklärung übernehmen, damit sie an den passenden Stellen angezeigt werden.<br/><br/>"
                "Außerdem bin ich bestens vorbereitet für die Steuererklärung $Y(1).")));
            pin.setFollowText(m(QStringLiteral(
                "$SEMIBOLD_ON()Wichtig:$SEMIBOLD_OFF() Wir verwenden Ihre Daten nur für die Nutzung in $TR(ORVIKBANKING). "
                "Die Daten werden online auf dem Server der $TR(VERTRIEBSFIRMA) gespeichert. "
                "<a href=\"$TR(BRELQUIST_DATENSCHUTZ_URL)\">Datenschutzerklärung</a>")));
            pin.setOkText(QOR::KnownButtonStrings::Speichern());
            pin.setUserNameVisible(false);
            pin.setPasswordLabel(QStringLiteral("PIN"));
            // The result is kept so that the PIN can be wiped before it is evaluated, which covers
            // cancelling as well.
            const int accepted = pin.exec();
            // The steps after the dialog take no PIN: it goes at once.
            pin.wipe();
            if (accepted != 1)
                return;
        } else {
            const QString text =
                QStringLiteral("Möchten Sie den automatischen Abruf Ihrer Buchungen für folgendes Konto wirklich ausschalten?<br/>"
                               "$SEMIBOLD_ON()%1, %2, %3$SEMIBOLD_OFF()<br/><br/>Viele Banken speichern die Buchungen nur für "
                               "3 Monate.Wenn Sie den automatischen Abruf ausschalten, müssen Sie Ihre Buchungen selbst "
                               "regelmäßig abrufen. Sonst stehen vielleicht nicht alle Buchungen für Ihre nächste "
                               "Steuererklärung zur Verfügung.");
            const QString number = account.iban.isEmpty() ? account.accountNumber : account.iban;
            // Names come from the bank, so rs_macroDataText turns them into data before expand
            // resolves the macros of the sentence. All three are filled in by one arg call, so a
            // "%2" inside a bank's name is not taken for a placeholder.
            const QString shown = Einrichtung::expand(text.arg(rs_macroDataText(account.bankName, RepFormatHtml),
                                                               rs_macroDataText(account.name, RepFormatHtml),
                                                               rs_macroDataText(number, RepFormatHtml)));
            // The result is the index of the pressed button: only 0, "Ausschalten", goes on.
            if (QorServices::Message::message(this, QStringLiteral("Automatischen Abruf ausschalten"), shown,
                                              {QStringLiteral("Ausschalten"), QStringLiteral("Abbrechen")}, 1)
                != 0)
                return;
        }
        // This session is for the account's own source and lasts only for the calls below; it is
        // not stored as sessionCredentials.
        const QList<int> sources{FinanzenStatus::stringToSource(account.bookingSource)};
        QString session;
        rsCloudAccessManager::Error e = cloud->loginBrelquist(sources, session);
        if (!e.isOk()) {
            showCloudError(this, e.text());
            return;
        }
        rsCloudAccessManager::Error first;
        // Remembers the first error and ignores later ones: if the switch fails and the logout
        // fails too, the switch is reported. The service call is an argument and has run before
        // this code sees it, so skipping a call takes the isOk tests outside.
        auto step = [&first](const rsCloudAccessManager::Error& r) {
            if (first.isOk() && !r.isOk())
                first = r;
            return first.isOk();
        };
        // Switching on fetches the account's bookings before the setting is changed. If that
        // fails, the automatic fetch is left as it was.
        if (on) {
            QString result;
            step(cloud->updateAccountMovement(account.globalId, account.bookingSource, session, result));
        }
        if (first.isOk())
            step(cloud->updateAutobankingAccounts({account.globalId}, account.bookingSource, on, session));
        // Reached only when the setting was changed without an error.
        if (first.isOk())
            step(cloud->syncBqShadow(sources, session));
        // The session ends whatever happened before; the first error is the one to report.
        step(cloud->logoutBrelquist(sources, session));
        if (!first.isOk()) {
            showCloudError(this, first.text());
            return;
        }
        reloadAccounts(account.bookingSource);
        return;
    }
    if (link.startsWith(QLatin1String("konto_delete("))) {
        const int pos = recordOfRow(link, QStringLiteral("konto_delete("));
        if (pos < 0)
            return;
        const BankingBookingAccount account = m_data->bookingAccountList[pos];
        // The IBAN identifies the account if there is one, otherwise the plain account number
        // does.
        const QString number = account.iban.isEmpty() ? account.accountNumber : account.iban;
        const QString question =
            Einrichtung::expand(QStringLiteral("Möchten Sie folgendes Konto wirklich aus $TR(ORVIKBANKING) entfernen?<br/>"
                                               "$SEMIBOLD_ON()%1, %2, %3$SEMIBOLD_OFF()")
                                    .arg(rs_macroDataText(account.bankName, RepFormatHtml),
                                         rs_macroDataText(account.name, RepFormatHtml), rs_macroDataText(number, RepFormatHtml)));
        if (QorServices::Message::message(this, m(QStringLiteral("Konto aus $TR(ORVIKBANKING) entfernen")), question,
                                          {QStringLiteral("Entfernen"), QStringLiteral("Abbrechen")}, 1)
            != 0)
            return;
        const rsCloudAccessManager::Error e = cloud->deleteKonto(account.globalId, QStringLiteral("BRELQUIST"));
        if (!e.isOk()) {
            showCloudError(this, e.text());
            return;
        }
        // Reads the same source from which the account was deleted, so the row disappears from the
        // table.
        reloadAccounts(QStringLiteral("BRELQUIST"));
    }
}

// ---- settings button --------------------------------------------------------------------------

IconButtonDelegate::IconButtonDelegate(QObject* parent) : rsTableItemDelegate(parent) {}

// Creates the button centred in its cell, still without a menu; the view calls setEditorData
// afterwards, which fills it. The parent widget owns the editor, and menu choices are passed on
// through the clicked signal.
QWidget* IconButtonDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* button = new rsIconButton(QString(), w, -1);
    button->setIconName(QOR::KnownIconNames::KONTEXT());
    button->setToolTip(QStringLiteral("Kontoeinstellungen"));
    button->setFixedWidth(18);
    row->addWidget(button);
    row->addStretch(1);
    connect(button, &rsIconButton::doLink, this, &IconButtonDelegate::clicked);
    return w;
}

// Builds the menu from the cell's value: 0 offers switching on, any other value switching off. Row
// 4 with value 1 gets "konto_off(4)" and "konto_delete(4)". The row number is fixed in these
// texts, so editors have to be rebuilt when rows move.
void IconButtonDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* button = editor->findChild<rsIconButton*>();
    if (!button)
        return;
    const int row = index.row();
    QList<qorActionMenuItem> items;
    if (index.data(Qt::DisplayRole).toInt() == 0)
        items << qorActionMenuItem(QStringLiteral("Buchungen automatisch abrufen"), QString(),
                                   QStringLiteral("konto_on(%1)").arg(row));
    else
        items << qorActionMenuItem(QStringLiteral("Automatischen Abruf ausschalten"), QString(),
                                   QStringLiteral("konto_off(%1)").arg(row));
    items << qorActionMenuItem(QStringLiteral("Konto aus $TR(ORVIKBANKING) entfernen"), QString(),
                               QStringLiteral("konto_delete(%1)").arg(row));
    button->setMenulist(items);
}

// Empty because the button changes no cell value; closing an editor must not write anything into
// the model.
void IconButtonDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

// ---- account name -----------------------------------------------------------------------------

KontoName01::KontoName01(QWidget* parent, const zResId& resId) : zWinDialog(parent, resId)
{
    // Makes the form an ordinary child widget, so that it sits inside KontoNameDialog and does not
    // open as its own window.
    setWindowFlags(Qt::Widget);
}

// Builds the form from the attached data, which must be filled beforehand: number and bank are
// copied into labels once and do not follow later changes. Without data of the right type the form
// stays empty.
void KontoName01::initDialog()
{
    m_data = dynamic_cast<KontoName01_*>(GetEditDatenPtr());
    if (!m_data)
        return;
    auto* form = new QFormLayout(this);
    form->setContentsMargins(20, 20, 0, 1);
    auto* number = new QLabel(m_data->getValue(QStringLiteral("kontonummer")).getText(), this);
    // Number and bank name are foreign text and are shown as they are, without rendering tags.
    number->setTextFormat(Qt::PlainText);
    auto* bank = new QLabel(m_data->getValue(QStringLiteral("bankname")).getText(), this);
    bank->setTextFormat(Qt::PlainText);
    auto* name = new rsEdit(this);
    name->setObjectName(QStringLiteral("kontoname"));
    // Only the name is bound to a variable, so it is the one value the user can change.
    name->setVariable(m_data, QStringLiteral("kontoname"));
    form->addRow(QStringLiteral("Kontonummer:"), number);
    form->addRow(QStringLiteral("Bank:"), bank);
    form->addRow(QStringLiteral("Kontoname:"), name);
}

void KontoName01::deletedEditDatenPtr() { m_data = nullptr; }

// The order matters: the form is created, then its data object is built and filled, and only then
// does initDialog read the values into the controls.
KontoNameDialog::KontoNameDialog(const BankingBookingAccount& account, QWidget* parent) : QOR::Dialog(parent)
{
    setWindowTitle(QStringLiteral("Kontonamen bearbeiten"));
    setButtons(QOR::DialogButton::OkCancel, QOR::DialogButton::Ok);
    enableCloseButton(true);
    setMinimumWidth(700);
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 20, 0);
    m_form = new KontoName01(content, zResId(21576, QString()));
    if (auto* data = dynamic_cast<KontoName01_*>(
            rsDialogFactory::buildDatenBasePtr(m_form, QString::fromLatin1(KontoName01_::ClassName)))) {
        data->setValue(QStringLiteral("kontonummer"), DatenTyp(account.accountNumber));
        data->setValue(QStringLiteral("bankname"), DatenTyp(account.bankName));
        data->setValue(QStringLiteral("kontoname"), DatenTyp(account.name));
    }
    m_form->initDialog();
    row->addWidget(m_form);
    setContent(content);
}

KontoNameDialog::~KontoNameDialog()
{
    // The form outlives this body, as Qt deletes child widgets later. It is therefore made to
    // forget the data object in both places, the base class's pointer and m_data, before the
    // object is released.
    if (DatenBase* d = m_form->GetEditDatenPtr()) {
        m_form->SetEditDatenPtr(nullptr, -1);
        m_form->deletedEditDatenPtr();
        d->release();
    }
}
