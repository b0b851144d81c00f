#include "bankingeinrichtungpages.h"
#include "bankingeinrichtungwizard.h"
#include "einrichtunghelper.h"
#include "kontoeinrichtungdialog.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/resources/rstranslate.h"
#include "kgui20/cloud/automatichelper.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/help/rsvideobrowser.h"
#include "kimp20/kontentablemodel.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/appcontext.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/message.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/iconbutton.h"
#include "QorSdkGui/layerbutton.h"
#include "kcore20/globalinst.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>
#include <map>

namespace {
const char* const kSource = "services\\finance\\financeEinrichtung\\bankingeinrichtungpages";

QString m(const QString& text) { return Einrichtung::expand(text); }
using Einrichtung::addHeader;
using Einrichtung::plugin;

// The order in which the set-up works: the bank account first, then the banking service.
const QString kOrder = QStringLiteral(
    "<b>So gelingt die Einrichtung:</b> Verbinden Sie zuerst Ihr Bankkonto (Start, Banking, „Bankkonto verbinden“) und "
    "richten Sie danach $TR(ORVIKBANKING) ein (Start, Banking, „$TR(ORVIKBANKING) einrichten“). Die Konten des "
    "verbundenen Bankkontos werden dann direkt zur Auswahl angeboten.");

bool anySetUp(const FinanzenStatus& s)
{
    return s.brelquistStatus == CloudIdentityResult::Ok || s.cooperationStatus == CloudIdentityResult::Ok;
}

void updateUnassigned()
{
    if (rsCommonMainWindow* main = rs_getCommonMainWindow())
        main->updateNumberOfUnassigendBookings();
}

const QStringList kOnlineHeaders{QStringLiteral("ID"), QStringLiteral("Bank"), QStringLiteral("Konto-Nr."),
                                 QStringLiteral("Konto-Name"), QStringLiteral("Verwenden")};
const QStringList kCsvHeaders{QStringLiteral("ID"), QStringLiteral("Datum"), QStringLiteral("Quelle"),
                              QStringLiteral("Nichts"), QStringLiteral("Entfernen")};
} // namespace

// ---- page 1 -----------------------------------------------------------------------------------

BankingEinrichtungPage1::BankingEinrichtungPage1(qorOverlayWizzardBase* wizard, BankingEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0), m_data(data),
      m_title(QStringLiteral("Anmelden"))
{
    SetEditDatenPtr(data, 0);
    addHeader(this, m_title);
    m_login = Einrichtung::addLoginWidget(this, [this] { runCloudLogin(); });
    if (!QOR::global::GetGlobal()->isVELMOVersion()) {
        auto* button = Einrichtung::addVideoButton(this, 502, QStringLiteral("pixmap:VIDEO_ORVIK_BANKING"), 2, Qt::Alignment());
        m_video = button;
        connect(button, &QOR::LayerButton::clicked, this, &BankingEinrichtungPage1::showVideo);
    }
}

void BankingEinrichtungPage1::runCloudLogin()
{
    if (wizzard())
        wizzard()->handleButtonAction(qorOverlayWizzardBase::BtnForward);
}

void BankingEinrichtungPage1::showVideo() { rs_buildVideoPopupWidget(this, 502, -1); }

void BankingEinrichtungPage1::doBeforeShow()
{
    setBtnVorwaertsText(Einrichtung::loginForwardText());
    qorOverlayWizzardPage::doBeforeShow();
}

void BankingEinrichtungPage1::doAfterShow() { m_login->setAutomaticType(2); }

bool BankingEinrichtungPage1::eingabeOk()
{
    if (!Einrichtung::signIn(m_login))
        return false;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();

    if (Einrichtung::refuseOtherServiceAccount(this, m_login, QOR::AutomaticAccounts::Box,
                                               QStringLiteral("<p>Sie haben die $TR(ORVIKBOX) mit dem $TR(ZELMKONTO) %1 für diese "
                                               "Steuererklärung eingerichtet.</p><p>Bitte verwenden Sie für das "
                                               "$TR(ORVIKBANKING) das gleiche Konto.</p>")))
        return false;

    m_data->status = cloud->lastFinanzenStatus();
    if (m_data->status.brelquistStatus == CloudIdentityResult::Error
        || m_data->status.cooperationStatus == CloudIdentityResult::Error) {
        cloud->logout();
        m_data->status = FinanzenStatus();
        qorMessageError(this,
                        m(QStringLiteral("Der Server für $TR(ORVIKBANKING) steht zurzeit nicht zur Verfügung. Bitte "
                                         "versuchen Sie es später noch einmal.")),
                        false, QStringLiteral("Fehler"));
        return false;
    }
    m_data->setZelmkonto(cloud->accountName());

    if (m_data->status.brelquistStatus == CloudIdentityResult::Ok) {
        bool skip = false;
        {
            QorServices::DarkenWidgetRAII shade(this);
            const bool ok = BankingEinrichtung::loadWithProgress(this, m_data);
            if (!ok)
                BankingEinrichtung::showLoadFailure(this, m_data);
            skip = ok && (!m_data->brelquistAccounts.isEmpty() || !m_data->cooperationAccounts.isEmpty());
            m_data->setAlreadyConfigured(skip && QOR::BookingFactory::instance()->countActiveAccounts() > 0);
            rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseBanking"), QStringLiteral("Private"), 1);
        }
        if (skip && wizzard())
            wizzard()->overjumpPage(true, BankingEinrichtungPage2::Id);
    }
    m_data->setUserGlobalId(cloud->accountId().toString());
    return cloud->isLoggedIn();
}

// ---- page 2 -----------------------------------------------------------------------------------

BankingEinrichtungPage2::BankingEinrichtungPage2(qorOverlayWizzardBase* wizard, BankingEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0), m_data(data)
{
    SetEditDatenPtr(data, 0);
    addHeader(this, m(QStringLiteral("$TR(brelquist) einrichten")));
    auto* order = new QLabel(m(kOrder), this);
    order->setObjectName(QStringLiteral("reihenfolge"));
    order->setWordWrap(true);
    layout()->addWidget(order);
    static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

void BankingEinrichtungPage2::doBeforeShow()
{
    setBtnVorwaertsText(QOR::KnownButtonStrings::BrelquistEinrichten());
    qorOverlayWizzardPage::doBeforeShow();
}

bool BankingEinrichtungPage2::eingabeOk()
{
    // The service's bank accounts are this program's bank connections: their wizard opens here,
    // in place of a web page this build has no address for.
    startKontoEinrichtung(this);
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!m_data || !cloud)
        return true;
    cloud->renewLogin();
    m_data->status = cloud->lastFinanzenStatus();
    if (anySetUp(m_data->status) && !BankingEinrichtung::loadWithProgress(this, m_data)) {
        // A source that did not load must not look like one without accounts.
        BankingEinrichtung::showLoadFailure(this, m_data);
        return false;
    }
    if (!anySetUp(m_data->status) || (m_data->brelquistAccounts.isEmpty() && m_data->cooperationAccounts.isEmpty())) {
        QorServices::Message::message(
            this, m(QStringLiteral("Einrichtung von $TR(ORVIKBANKING) fehlgeschlagen")),
            m(QStringLiteral("Wir haben keine Kontoinformationen von $TR(brelquist) erhalten. Bitte überprüfen Sie, ob "
                             "die Einrichtung von $TR(brelquist) erfolgreich war oder starten Sie die Einrichtung erneut.")
              + QStringLiteral("<br /><br />") + kOrder));
        return false;
    }
    return true;
}

// ---- page 3 -----------------------------------------------------------------------------------

namespace {
KontenauswahlTable* makeTable(QWidget* page, KontenTableModel*& model, bool csv)
{
    model = new KontenTableModel(page);
    model->setColHeader(csv ? QStringList{QStringLiteral("ID"), QStringLiteral("Datum"), QStringLiteral("Quelle"),
                                          QStringLiteral("Nichts"), QStringLiteral("Verwenden")}
                            : kOnlineHeaders);
    auto* table = new KontenauswahlTable(model, page);
    table->verticalHeader()->hide();
    QHeaderView* h = table->horizontalHeader();
    h->setSectionsMovable(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (csv) {
        h->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        h->setSectionResizeMode(2, QHeaderView::Stretch);
        table->setColumnHidden(3, true);
    } else {
        h->setSectionResizeMode(QHeaderView::Stretch);
    }
    table->setColumnHidden(0, true);
    return table;
}

QOR::IconButton* makeButton(QWidget* page, const QString& icon, const QString& caption)
{
    auto* b = new QOR::IconButton(0, page);
    b->setIconName(icon);
    b->setText(caption);
    return b;
}
} // namespace

BankingEinrichtungPage3::BankingEinrichtungPage3(qorOverlayWizzardBase* wizard, BankingEinrichtungWizard_* data)
    : qorOverlayWizzardPage(wizard, zResId(Id, QString()), data, 0), m_data(data)
{
    SetEditDatenPtr(data, 0);
    addHeader(this, title());
    m_brelquistTable = makeTable(this, m_brelquistModel, false);
    m_refresh = makeButton(this, QOR::KnownIconNames::UPDATE_GRAU(), QStringLiteral("Konten aktualisieren"));
    m_cooperationTable = makeTable(this, m_cooperationModel, false);
    m_csvTable = makeTable(this, m_csvModel, true);
    m_delete = makeButton(this, QOR::KnownIconNames::LOESCHEN(), QStringLiteral("Ausgewählte Importe löschen"));
    replaceControlInLayout(m_brelquistTable, QStringLiteral("brelquistkontentable"), false, 0, Qt::Alignment());
    replaceControlInLayout(m_refresh, QStringLiteral("refresh"), false, 0, Qt::Alignment());
    replaceControlInLayout(m_cooperationTable, QStringLiteral("cooperationkontentable"), false, 0, Qt::Alignment());
    replaceControlInLayout(m_csvTable, QStringLiteral("csvkontentable"), false, 0, Qt::Alignment());
    replaceControlInLayout(m_delete, QStringLiteral("delcsv"), false, 0, Qt::Alignment());
    connect(m_refresh, &QOR::IconButton::clicked, this, &BankingEinrichtungPage3::refreshTable);
    connect(m_delete, &QOR::IconButton::clicked, this, &BankingEinrichtungPage3::delCSV);
}

QString BankingEinrichtungPage3::title() const
{
    return m_data && m_data->startType() == int(BankingEinrichtungWizardType::Import)
               ? QStringLiteral("Buchungen für Ihre Steuererklärung")
               : QStringLiteral("Konten für Ihre Steuererklärung auswählen");
}

void BankingEinrichtungPage3::initBeforeShow()
{
    qorOverlayWizzardPage::initBeforeShow();
    Einrichtung::setHeader(this, title());
    fillAccountTables(false);
}

void BankingEinrichtungPage3::doAfterShow()
{
    qorOverlayWizzardPage::doAfterShow();
    m_csvTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_csvTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_csvTable->adjustTable(1);
    if (m_data && wizzard()
        && (m_data->startType() == int(BankingEinrichtungWizardType::Import) || m_data->alreadyConfigured()))
        wizzard()->setState(8);
    if (wizzard())
        wizzard()->setBtnOkText(QOR::KnownButtonStrings::OK());
}

void BankingEinrichtungPage3::refreshTable()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!m_data || m_data->startType() == int(BankingEinrichtungWizardType::Import) || !cloud || !cloud->isLoggedIn())
        return;
    cloud->renewLogin();
    if (!BankingEinrichtung::loadWithProgress(this, m_data))
        BankingEinrichtung::showLoadFailure(this, m_data);
    fillAccountTables(false);
}

void BankingEinrichtungPage3::fillAccountTables(bool csvOnly)
{
    if (!m_data)
        return;
    const QOR::BookingAccounts csv = m_data->csvAccounts;
    if (!csvOnly) {
        const bool import = m_data->startType() == int(BankingEinrichtungWizardType::Import);
        const bool allEmpty = m_data->brelquistAccounts.isEmpty() && m_data->cooperationAccounts.isEmpty()
                              && m_data->csvAccounts.isEmpty();
        if (allEmpty || (!import && m_data->bookings.isEmpty())) {
            const bool ok = isVisible() ? BankingEinrichtung::loadWithProgress(this, m_data) : m_data->loadBankingAccounts();
            if (!ok)
                qor_logAssert(kSource, __LINE__, QStringLiteral("Konten laden fehlgeschlagen"));
        }
        const QOR::BookingAccounts brelquist =
            m_data->brelquistAccounts.getAccountsForSource(FinanzenStatus::sourceToString(FinanzenStatus::Brelquist), false);
        const QOR::BookingAccounts cooperation = m_data->cooperationAccounts.getAccountsForSource(
            FinanzenStatus::sourceToString(FinanzenStatus::Cooperation), false);
        QOR::OrvikBankingPlugin* p = plugin();
        const QOR::BookingAccounts selected = p ? p->getVisibleBookingAccounts() : QOR::BookingAccounts();
        fillAccountTable(m_brelquistTable, m_brelquistModel, brelquist, selected, false);
        fillAccountTable(m_cooperationTable, m_cooperationModel, cooperation, selected, false);
        m_data->setCount("brelquistKontencount", qMin(brelquist.countAccounts(), m_brelquistModel->rowCount()));
        m_data->setCount("cooperationKontencount", qMin(cooperation.countAccounts(), m_cooperationModel->rowCount()));
    }
    fillAccountTable(m_csvTable, m_csvModel, m_data->csvAccounts, m_data->csvAccounts, true);
    m_data->setCount("importKontencount", qMin(m_data->csvAccounts.countAccounts(), m_csvModel->rowCount()));
    setControlsToDefault();
}

void BankingEinrichtungPage3::fillAccountTable(KontenauswahlTable* table, KontenTableModel* model,
                                               const QOR::BookingAccounts& accounts,
                                               const QOR::BookingAccounts& selected, bool csv)
{
    if (!m_data || !table || !model)
        return;
    table->clearControl();
    model->setColHeader(csv ? kCsvHeaders : kOnlineHeaders);
    table->setColumnHidden(0, true);
    if (csv) {
        table->setColumnHidden(3, true);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    }
    if (accounts.isEmpty()) {
        model->setRowCount(0, false);
        return;
    }
    const QVector<QOR::BookingAccount> list = accounts.getAllAccounts(false);
    model->setRowCount(list.size(), false);
    for (int row = 0; row < list.size(); ++row) {
        const QOR::BookingAccount& a = list[row];
        const int check = csv ? 0 : (selected.isEmpty() || selected.containsAccount(a) ? 1 : 0);
        setAccountRow(table, model, a, row, check, csv);
    }
    table->setVisibleRows(model->rowCount());
}

void BankingEinrichtungPage3::setAccountRow(KontenauswahlTable* table, KontenTableModel* model,
                                            const QOR::BookingAccount& account, int row, int check, bool csv)
{
    Q_UNUSED(csv)
    if (!table || !model || !account.isValid()) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("Kontozeile ohne Tabelle oder Konto"));
        return;
    }
    table->setData(row, 0, DatenTyp(account.getAccountID()));
    table->setData(row, 1, DatenTyp(account.getBank()));
    table->setData(row, 2, DatenTyp(account.getKonto()));
    table->setData(row, 3, DatenTyp(account.getAccountName()));
    table->setData(row, KontenTableModel::CheckColumn, DatenTyp(check));
}

QStringList BankingEinrichtungPage3::checkedIds(KontenauswahlTable* table) const
{
    QStringList out;
    auto* model = static_cast<KontenTableModel*>(table->tableModel());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString id = table->data(row, 0, false).getText();
        if (!id.isEmpty() && model->isChecked(row))
            out << id;
    }
    return out;
}

void BankingEinrichtungPage3::delCSV()
{
    if (!m_data) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("delCSV ohne Daten"));
        return;
    }
    QStringList del, keep;
    for (int row = 0; row < m_csvModel->rowCount(); ++row) {
        const QString id = m_csvTable->data(row, 0, false).getText();
        if (id.isEmpty())
            continue;
        (m_csvModel->isChecked(row) ? del : keep) << id;
    }
    if (del.isEmpty()) {
        QorServices::Message::message(this, QStringLiteral("Hinweis"),
                                      QStringLiteral("Bitte wählen Sie mindestens einen Import zum Löschen aus."));
        return;
    }
    const bool one = del.size() == 1;
    const QString title = QStringLiteral("%1 wirklich löschen?").arg(one ? QStringLiteral("Import") : QStringLiteral("Importe"));
    const QString text =
        QStringLiteral("<p>Wenn Sie %1 löschen, werden alle zugehörigen Buchungen entfernt und können nicht mehr in dieser "
                       "Erklärung verwendet werden. ")
            .arg(one ? QStringLiteral("den Import") : QStringLiteral("die Importe"))
        + QStringLiteral("Beträge, die Sie bereits in Ihrer Steuererklärung eingetragen haben, bleiben unverändert.</p><p>"
                         "Möchten Sie %1 jetzt löschen?</p>")
              .arg(one ? QStringLiteral("den ausgewählten Import") : QStringLiteral("die ausgewählten Importe"));
    if (!QorServices::Message::yesNoQuestion(this, title, text, true))
        return;
    QOR::OrvikBankingPlugin* p = plugin();
    if (!p) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("delCSV ohne Buchungs-Plugin"));
    } else {
        // The imports go with their bookings: the question promised it.
        int removed = 0;
        if (!p->deleteCSVImports(del, removed))
            QorServices::Message::message(this, QStringLiteral("Fehler"),
                                          QStringLiteral("Die ausgewählten Importe konnten nicht gelöscht werden."));
        m_data->csvAccounts = QOR::OrvikBankingPlugin::getVisibleCSVAccounts();
        fillAccountTables(true);
    }
    setControlsToDefault();
}

bool BankingEinrichtungPage3::eingabeOk()
{
    if (!m_data) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("eingabeOk ohne Daten"));
        return false;
    }
    if (m_data->startType() == int(BankingEinrichtungWizardType::Import)) {
        updateUnassigned();
        return true;
    }
    if (!m_data->failedSources.isEmpty()) {
        // Storing now would drop the accounts of the source that did not load.
        BankingEinrichtung::showLoadFailure(this, m_data);
        return false;
    }
    const QStringList ids = checkedIds(m_brelquistTable) + checkedIds(m_cooperationTable);
    QOR::OrvikBankingPlugin* p = plugin();
    if (!p)
        qor_logAssert(kSource, __LINE__, QStringLiteral("eingabeOk ohne Buchungs-Plugin"));
    const QOR::UserGlobalId user(m_data->userGlobalId());
    if ((!m_data->brelquistAccounts.isEmpty() || !m_data->cooperationAccounts.isEmpty()) && ids.isEmpty()) {
        const QString text = m_data->alreadyConfigured()
                                 ? QStringLiteral("Möchten Sie Buchungen in Ihre Steuererklärung übernehmen, müssen Sie "
                                                  "mindestens ein Konto auswählen. Wenn Sie kein Konto auswählen, wird "
                                                  "Orvik Banking für diese Steuererklärung ausgeschaltet.<br /><br /><b>"
                                                  "Hinweis</b>: Sie können Orvik Banking jederzeit wieder einrichten.<br />"
                                                  "<br />Wollen Sie Orvik Banking für diese Steuererklärung ausschalten?")
                                 : QStringLiteral("Möchten Sie Buchungen in Ihre Steuererklärung übernehmen, müssen Sie "
                                                  "mindestens ein Konto auswählen. Wenn Sie kein Konto auswählen, wird "
                                                  "Orvik Banking für diese Steuererklärung nicht aktiviert.<br /><br />"
                                                  "Wollen Sie die Einrichtung von Orvik Banking dennoch beenden?");
        if (!QorServices::Message::yesNoQuestion(this, QStringLiteral("Kein Konto ausgewählt"), m(text), true))
            return false;
        if (p) {
            QOR::BookingAccounts none;
            p->setVisibleBookingAccounts(user, m_data->zelmkonto(), none);
        }
        updateUnassigned();
        return true;
    }
    if (!p)
        return !ids.isEmpty();
    if (m_data->bookings.isEmpty())
        qor_logAssert(kSource, __LINE__, QStringLiteral("Keine Buchungen geladen"));
    QOR::BookingAccounts selected;
    std::map<QString, QList<QOR::BoxItem>> groups;
    for (const QString& id : ids) {
        QOR::BookingAccount a = m_data->brelquistAccounts.accountByAccountId(id);
        if (!a.isValid())
            a = m_data->cooperationAccounts.accountByAccountId(id);
        if (!a.isValid()) {
            qor_logAssert(kSource, __LINE__, QStringLiteral("Unbekanntes Konto %1").arg(id));
            continue;
        }
        selected.addAccount(a);
        QList<QOR::BoxItem>& group = groups[a.getSource()];
        for (const QOR::BoxItem& b : m_data->bookings) {
            if (b.getAccountID() != a.getAccountID())
                continue;
            if (b.getSource() != a.getSource()) {
                qor_logAssert(kSource, __LINE__, QStringLiteral("Buchung %1 mit anderer Quelle").arg(b.getID()));
                continue;
            }
            group << b;
        }
    }
    const int before = QOR::OrvikBankingPlugin::countOnlineBookingsForActiveAccounts();
    p->setVisibleBookingAccounts(user, m_data->zelmkonto(), selected);
    for (const auto& g : groups) {
        int c1 = 0, c2 = 0, c3 = 0;
        p->setBoxItems(user, m_data->zelmkonto(), QOR::BoxItem::Booking, g.second, m_data->categorieTreeVersion(), c1,
                       c2, c3);
    }
    m_data->setCount("buchungencount", QOR::OrvikBankingPlugin::countOnlineBookingsForActiveAccounts() - before);
    if (!ids.isEmpty())
        updateUnassigned();
    return !ids.isEmpty();
}
