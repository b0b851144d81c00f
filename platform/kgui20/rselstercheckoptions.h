#pragma once
#include <QPointer>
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

// ELSTER version checks of the framework.
class qorElsterVersion
{
public:
    // Why filing is not possible yet (the opening day).
    static void showAbgabeNochNichtMoeglich(const rsElsterCheckOptions& options);
    static void showKXANochNichtMoeglich(const rsElsterCheckOptions& options);
    // 2 when a newer program version is needed for filing, else 0.
    static int checkUpdate(const rsElsterCheckOptions& options);
};
