#pragma once
#include "kcore20/program/project.h"
#include "kcore20/casefile/qordateixml.h"
#include "qorservices512/darkenwidgetraii.h"
#include <QDialog>
#include <QDir>
#include <QList>
#include <QString>

class CloudFilePage;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QWidget;
namespace QOR {
class IconButton;
}

// The window in which the user picks the case file to open, the previous-year file of a data
// takeover or a sample case. It never loads a case: a page hands the path back (getErgebnis),
// acts on the main window itself, or the window closes and sends the main window an action.
class OpenDialog : public QDialog
{
    Q_OBJECT
public:
    enum Type {
        TYPE_OEFFNEN = 0,           // open a case; the pages act through the main window
        TYPE_OEFFNEN_AUSWAHL = 1,   // choose a local case file; the caller reads getErgebnis
        TYPE_DUE = 2,               // previous-year file for the data takeover
        TYPE_DUE_AUSWAHL = 3,       // choose a local previous-year file; the caller reads getErgebnis
        TYPE_MUSTERFALL = 4,        // sample cases only
        // The names the main window's callers use.
        Oeffnen = TYPE_OEFFNEN,
        Datenuebernahme = TYPE_DUE,
        DatenuebernahmeOhneSeiten = TYPE_DUE_AUSWAHL,
        Musterfall = TYPE_MUSTERFALL
    };

    OpenDialog(PROGRAM_MODE mode, OpenDialog::Type type, QWidget* parent);
    ~OpenDialog() override;

    QString getErgebnis() const { return m_Ergebnis; }
    void selectComputerPage();

    // What the window was built with (for its callers and tests).
    PROGRAM_MODE mode() const { return m_Mode; }
    Type type() const { return m_Type; }
    QListWidget* pageList() const { return m_PageList; }
    QStackedWidget* pages() const { return m_Pages; }
    QWidget* currentPage() const;
    QOR::IconButton* helpButton() const { return m_HelpButton; }
    QList<qorDateiXmlEntry> recentList() const { return m_RecentList; }
    QList<qorDateiXmlEntry> prevYearList() const { return m_PrevYearList; }
    QList<QDir> dueFolders() const { return m_DueFolders; }
    QString geometryKey() const;

public slots:
    void changePage(QListWidgetItem* current);
    void closeUndOeffneWeitere();
    void closeUndOeffneAusCloud();
    void closeUndStapel();
    void loginToCloud();
    void openHelp();
    void setErgebnis(const QString& path);
    void openFileDialog(const QString& folder);

protected:
    bool event(QEvent* e) override;

private:
    void buildLists();
    void buildPages();
    void buildButtonBar();
    void updatePalettes();
    void closeAndAct(const QString& action);
    QListWidgetItem* addPage(QWidget* page, const QString& text, const QString& icon);

    PROGRAM_MODE m_Mode;
    int m_CloudLoginIndex = -1;
    int m_ComputerRow = -1;
    Type m_Type;
    QStackedWidget* m_Pages = nullptr;
    QOR::IconButton* m_HelpButton = nullptr;
    CloudFilePage* m_CloudFilePage = nullptr;
    QListWidget* m_PageList = nullptr;
    qorDateiXml* m_DateiXml = nullptr;
    qorDateiXml* m_DateiXmlLastYear = nullptr;
    QWidget* m_ButtonBar = nullptr;
    QString m_Ergebnis;
    QorServices::DarkenWidgetRAII m_Darken;

    bool m_DateiXmlUsable = false;
    bool m_DateiXmlLastYearUsable = false;
    QList<qorDateiXmlEntry> m_RecentList;
    QList<qorDateiXmlEntry> m_PrevYearList;
    QList<QDir> m_DueFolders;
};
