#pragma once
#include "kgui20/mainwindow/qorcommandlinkflyout.h"
#include <QDialog>

// The framework's font check: lists the font families the program's style sheets ask for and
// whether the system has each.
class QOR_FontCheckerDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QOR_FontCheckerDlg(QWidget* parent = nullptr);
    // The families checked and whether each is installed.
    QList<QPair<QString, bool>> results() const { return m_results; }

private:
    QList<QPair<QString, bool>> m_results;
};

// The flyout of the workshop links (its links come with the content key like every link flyout).
class qorWorkshopLinkFlyout : public qorCommandLinkFlyout
{
    Q_OBJECT
public:
    using qorCommandLinkFlyout::qorCommandLinkFlyout;
};
