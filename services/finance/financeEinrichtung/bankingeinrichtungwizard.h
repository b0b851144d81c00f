#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/wizards/qoroverlaywizzarddialog.h"
#include <QList>
#include <QObject>

class QWidget;

enum class BankingEinrichtungWizardType { Einrichtung = 0, Import = 2 };

// The banking set-up's data: the account it works for, the service states, the accounts of
// both booking sources, the case's CSV imports and the downloaded bookings.
class BankingEinrichtungWizard_ : public QObject, public DatenBase
{
    Q_OBJECT
public:
    static constexpr int ClassId = 21530;
    static const char* const ClassName;   // "BankingEinrichtungWizard_"

    BankingEinrichtungWizard_();
    void initVars() override;
    void Clear(int mode = 0);
    void copyFrom(const BankingEinrichtungWizard_& o);

    // Fills the account lists and the bookings from the plug-in and the cloud. False when the
    // cloud cannot be used or a source that is set up could not be loaded (failedSources).
    bool loadBankingAccounts();

    int startType() const { return getValue(QStringLiteral("startType")).toInt(); }
    void setStartType(int t) { setValue(QStringLiteral("startType"), DatenTyp(t)); }
    QString userGlobalId() const { return getValue(QStringLiteral("userGlobalId")).getText(); }
    void setUserGlobalId(const QString& id) { setValue(QStringLiteral("userGlobalId"), DatenTyp(id)); }
    QString zelmkonto() const { return getValue(QStringLiteral("zelmkonto")).getText(); }
    void setZelmkonto(const QString& name) { setValue(QStringLiteral("zelmkonto"), DatenTyp(name)); }
    int count(const char* field) const { return getValue(QString::fromLatin1(field)).toInt(); }
    void setCount(const char* field, int n) { setValue(QString::fromLatin1(field), DatenTyp(qMax(0, n))); }
    int categorieTreeVersion() const { return getValue(QStringLiteral("categorieTreeVersion")).toInt(); }
    void setCategorieTreeVersion(int v) { setValue(QStringLiteral("categorieTreeVersion"), DatenTyp(v)); }
    bool alreadyConfigured() const { return getValue(QStringLiteral("alreadyConfigured")).toBool(); }
    void setAlreadyConfigured(bool on) { setValue(QStringLiteral("alreadyConfigured"), DatenTyp::fromBool(on)); }

    FinanzenStatus status;
    QOR::BookingAccounts brelquistAccounts;
    QOR::BookingAccounts cooperationAccounts;
    QOR::BookingAccounts csvAccounts;
    QList<QOR::BoxItem> bookings;
    // Sources (FinanzenStatus::Source) that are set up but failed in the last load, and the
    // first error of that load.
    QList<int> failedSources;
    rsCloudAccessManager::Error loadError;

public slots:
    void cancelLoadBankingAccounts();

private:
    bool loadSource(int source, QOR::BookingSource bookingSource, QOR::BookingAccounts& accounts);
};

class BankingEinrichtungWizard : public qorOverlayWizzardDialog
{
public:
    explicit BankingEinrichtungWizard(QWidget* parent);
    void initAfterShow() override;
};

// Runs the banking set-up (start type 0) or the management of the CSV imports (2).
void startBankingEinrichtung(QWidget* parent, int startType);

namespace BankingEinrichtung {
// The cloud error of a failed account load, shown to the user.
void showLoadFailure(QWidget* parent, const BankingEinrichtungWizard_* data);
// Runs loadBankingAccounts under a pending progress window with the set-up's label.
bool loadWithProgress(QWidget* parent, BankingEinrichtungWizard_* data);
} // namespace BankingEinrichtung
