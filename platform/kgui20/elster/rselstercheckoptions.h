#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include "kcore20/elster/elsterapi.h"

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

    // What a check is about: sending too, the data type and tax year, a corrected advance
    // return, the EÜR of the next year.
    void setCheckSenden(bool on) { m_checkSenden = on; }
    bool getCheckSenden() const { return m_checkSenden; }
    void setDatatype(ElsterAPI::TaxDataType type) { m_datatype = type; }
    ElsterAPI::TaxDataType getDatatype() const { return m_datatype; }
    void setVezavejahr(int year) { m_year = year; }
    int getVezavejahr() const { return m_year; }
    void setKorrigierteVoranmeldung(bool on) { m_korrigiert = on; }
    bool getKorrigierteVoranmeldung() const { return m_korrigiert; }
    void setModiEUENextYearActive(bool on) { m_eueNextYear = on; }
    bool getModiEUENextYearActive() const { return m_eueNextYear; }

private:
    bool m_kxa = false;
    QPointer<QWidget> m_parent;
    bool m_checkSenden = false;
    ElsterAPI::TaxDataType m_datatype = ElsterAPI::DatenartUnbekannt;
    int m_year = 0;
    bool m_korrigiert = false;
    bool m_eueNextYear = false;
};

// ELSTER processing is blocked on the server: the service announces it in the setting
// "ServerBlockiert" of section "Elster" (1: blocked).
bool isElsterBlocked(const rsElsterCheckOptions& options);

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
    // The options of the last checkElster.
    static rsElsterCheckOptions lastCheckOptions();
};

// The ELSTER component's version text ("yyyymmdd").
QString getElsterVersionString();
