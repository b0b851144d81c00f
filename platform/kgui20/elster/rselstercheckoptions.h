#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// The ELSTER availability of this program version: filing opens on the day of the option
// "ElsterAbgabeAb" of section "Printer" (date text, default the 1st of February of the
// program year), a newer version is needed while "ElsterUpdateNoetig" of "Printer" is 1.
class rsElsterCheckOptions
{
public:
    // The check options taken from the program's other data; kxa: for the dispatch service.
    static rsElsterCheckOptions getDefaultValuesFromOtherData(bool kxa);
    void setParentWidgetToShowMessage(QWidget* parent) { m_parent = parent; }
    QWidget* parentWidget() const { return m_parent; }
    bool isKXA() const { return m_kxa; }
    bool isAbgabeMoglich() const;

private:
    bool m_kxa = false;
    QPointer<QWidget> m_parent;
};

// ELSTER version checks of the framework. The installed ELSTER component's version is the
// setting "Version" of section "Elster" (a date "yyyymmdd"; the shipped component's when
// unset), the least version the tax office takes is "Mindestversion", the version the
// service announces "ServerVersion", all of the same section.
class qorElsterVersion
{
public:
    // Why filing is not possible yet (the opening day).
    static void showAbgabeNochNichtMoeglich(const rsElsterCheckOptions& options);
    static void showKXANochNichtMoeglich(const rsElsterCheckOptions& options);

    static QString shippedVersion() { return QStringLiteral("20201215"); }
    static QString installedVersion();
    static void setInstalledVersion(const QString& version);
    // 1 when the component may be used; 0 with the reason in message.
    static int checkElster(const rsElsterCheckOptions& options, QString& message);
    // 2 when an update is due (a newer program version is needed for filing, or the service
    // announces a newer component), 1 when all is current, 0 when the check failed.
    static int checkUpdate(const rsElsterCheckOptions& options = rsElsterCheckOptions());

    // Tests: scripted answers (-1 leaves the real check in place) and the calls made
    // ("checkElster", "checkUpdate").
    static void setScripted(int checkAnswer, const QString& checkMessage, int updateAnswer);
    static QStringList& calls();
};

// The ELSTER component's version text ("yyyymmdd").
QString getElsterVersionString();
