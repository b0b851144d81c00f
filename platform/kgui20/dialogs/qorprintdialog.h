#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace QOR {

// The print dialog of the framework: optionally the choice of pages (all, or a list such as
// "1-3, 5" within a range) and the number of copies.
class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintDialog(QWidget* parent = nullptr);
    // Offers the page choice over the pages from first to last; text: a hint above it; pages:
    // the pages proposed for the list; selection 0 proposes all pages, 1 the list.
    void showPageChoice(int first, int last, const QString& text, const QList<int>& pages, int selection);
    void showCopyChoice();
    // Runs the dialog through the interaction seam.
    int exec() override;
    // The chosen pages in ascending order: every page of the range for "all" (empty without a
    // page choice), else the listed pages within the range; empty when the list does not read.
    QList<int> pages() const;
    int copies() const;
    // Reads a page list ("1-3, 5"); false for anything else or a page outside first..last.
    static bool parsePages(const QString& text, int first, int last, QList<int>& pages);

    QLineEdit* pageEdit() const { return m_pageEdit; }
    QSpinBox* copyBox() const { return m_copies; }
    void setAllPages(bool all);

private:
    QGroupBox* m_pageGroup;
    QButtonGroup* m_choice;
    QLineEdit* m_pageEdit;
    QGroupBox* m_copyGroup;
    QSpinBox* m_copies;
    int m_first = 1;
    int m_last = 1;
};

} // namespace QOR
