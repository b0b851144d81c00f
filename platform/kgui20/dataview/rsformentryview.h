#pragma once
#include "kcore20/forms/formprint.h"
#include "kgui20/dataview/identifikator.h"
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;
class rsDataView;

// The form entry: the current mode's forms drawn as the official forms, one official form (and
// person) at a time, its pages one below the other under their titles, each line with its line
// number and key. The lines are the data view's (rsDataView in its form layout): the same
// editors, checks, help and takeover marks on the same case, so what is typed here is what the
// data view and the computation see.
class rsFormEntryView : public QWidget
{
    Q_OBJECT
public:
    using Sheet = Forms::Sheet;

    explicit rsFormEntryView(QWidget* parent = nullptr);

    // The official forms of the current mode the case shows (a form of a person only while the
    // person's pages are shown), in the forms' order.
    static QVector<Sheet> sheets(DatenBase* fall);

    // Builds the list of forms again from the case (another case, pages come and go) and shows
    // the form shown before, else the first.
    void rebuild();
    // Rebuilds when the case now shows other forms (the spouse's with the marital status).
    void followCase();
    QVector<Sheet> shownSheets() const { return m_sheets; }
    int currentSheet() const { return m_current; }
    // Shows a form (its index in shownSheets()).
    void showSheet(int index);
    // Shows the form that holds the page of that dialog path, at that page; false when no form
    // holds it.
    bool showDlgPath(const QString& dlgPath);
    void nextSheet() { showSheet(m_current + 1); }
    void previousSheet() { showSheet(m_current - 1); }
    // The dialog path of the page the current line belongs to.
    QString currentDlgPath() const;
    rsDataView* lines() const { return m_lines; }
    QString headerText() const;
    // The printout's page of the shown form (empty formular and id 0 when it prints none).
    Identifikator printPage() const;

public slots:
    // The framework's form-view commands: 3440 switches the order of the navigation (by form,
    // by subject area).
    void command(int id);
    void showPreview();
    void print();

signals:
    // The user moved to another form; the navigation follows to its first page.
    void sheetShown(const QString& firstDlgPath);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showContextMenu(const QPoint& globalPos);
    void updateHeader();

    QVector<Sheet> m_sheets;
    int m_current = -1;
    QComboBox* m_chooser;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_form;
    QLabel* m_person;
    rsDataView* m_lines;
};
