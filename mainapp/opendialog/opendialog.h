#pragma once
#include "kcore20/project.h"
#include <QDialog>
#include <QString>

class QListWidget;
class QStackedWidget;

// The open dialog of a program mode: a page list ("Zuletzt verwendet", "Computer") and the
// page shown beside it. The chosen file is the result (getErgebnis).
class OpenDialog : public QDialog
{
    Q_OBJECT
public:
    // 1 open, 2 data takeover with the takeover pages, 3 data takeover, 4 sample cases.
    enum Type { Oeffnen = 1, Datenuebernahme = 2, DatenuebernahmeOhneSeiten = 3, Musterfall = 4 };

    OpenDialog(PROGRAM_MODE mode, OpenDialog::Type type, QWidget* parent);
    static QString titleFor(PROGRAM_MODE mode, int type);

    PROGRAM_MODE mode() const { return m_mode; }
    Type type() const { return m_type; }
    // Selects the page "Computer" when it is listed below the first row.
    void selectComputerPage();
    QString currentPageName() const;
    QString getErgebnis() const { return m_ergebnis; }

    // A recent file was picked: kept for the open step and handed to the main window's mode
    // selection (command 1316), which runs after this dialog has closed.
    void chooseRecentFile(const QString& path);
    // The computer page: asks for a file (through the interaction seam) and accepts with it.
    void chooseFromComputer();

signals:
    void ergebnis(const QString& path);

private:
    void setErgebnis(const QString& path);
    PROGRAM_MODE m_mode;
    Type m_type;
    QString m_ergebnis;
    QListWidget* m_pages = nullptr;
    QStackedWidget* m_stack = nullptr;
};
