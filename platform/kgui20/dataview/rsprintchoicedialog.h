#pragma once
#include "kgui20/dataview/rsfviewtreenode.h"
#include <QDialog>

class QListWidget;

// The print dialog: the pages of the printout, each to be ticked or not, and what to do with
// the ticked ones (print, preview) or the printer set-up. Nothing is printed that the user did
// not see ticked.
class rsPrintChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    // The answers of EPA_::printDialog.
    enum Answer { Cancelled = 0, Print = 1, Preview = 2, PrinterSetup = 4 };

    rsPrintChoiceDialog(QWidget* parent, const rsFviewTreeNode& tree, const QString& title);
    Answer answer() const { return m_answer; }
    // The tree's pages with the choice of the list.
    void applyTo(rsFviewTreeNode& tree) const;

private:
    void choose(Answer answer);
    QListWidget* m_list = nullptr;
    Answer m_answer = Cancelled;
};
