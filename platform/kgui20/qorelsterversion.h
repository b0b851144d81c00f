#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// What the ELSTER version check looks at.
class rsElsterCheckOptions
{
public:
    static rsElsterCheckOptions getDefaultValuesFromOtherData(bool fromOtherData);
    bool fromOtherData = false;
};

// The installed ELSTER component: its version is the setting "Version" of section "Elster"
// (a date "yyyymmdd"; the shipped component's when unset), the least version the tax office
// takes is "Mindestversion" of the same section.
class qorElsterVersion
{
public:
    static QString shippedVersion() { return QStringLiteral("20201215"); }
    static QString installedVersion();
    static void setInstalledVersion(const QString& version);
    // 1 when the component may be used; 0 with the reason in message.
    static int checkElster(const rsElsterCheckOptions& options, QString& message);
    // 2 an update of the component is due, 1 the component is current, 0 the check failed.
    static int checkUpdate();

    // Tests: scripted answers (-1 leaves the real check in place) and the calls made.
    static void setScripted(int checkAnswer, const QString& checkMessage, int updateAnswer);
    static QStringList& calls();
};

// The ELSTER component's version text ("yyyymmdd").
QString getElsterVersionString();

// The ELSTER batch of prepared filings ("stapel.json" in the outbox).
class qorElsterStapelDlg
{
public:
    // Shows the batch with the preselection "selectNotPrinted", "selectNotSent" or "selectNone".
    static void showDlg(QWidget* parent, const QString& preselection);
    static QStringList& calls();
};
