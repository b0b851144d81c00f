#pragma once
#include "QorSdkGui/dialog.h"
#include "diffdata.h"
#include <QMap>

class QTableWidget;

// The difference dialog of an exchange with another program: one row per differing field with
// the other side's value and the case's value, and a tick per row. "Übernehmen" writes check
// state 2 into every ticked row and ends with result 1; "Abbrechen" ends with 0 and leaves the
// rows as they were.
// chooseRows: rows start unticked and the user picks (an import); else every row starts ticked
// as a confirmation of the whole (an export). editable: the ticks can be changed.
class UxbImportDialog : public QOR::Dialog
{
    Q_OBJECT
public:
    UxbImportDialog(QWidget* parent, QMap<QString, DIFFDATA>* rows, const QString& otherSide, bool chooseRows, bool editable);
    // Runs through the interaction seam.
    int exec() override;
    // Rows chosen when the dialog was taken over.
    int getAnzImport() const { return m_anzahl; }
    QTableWidget* table() const { return m_table; }

public slots:
    void accept() override;

private:
    QMap<QString, DIFFDATA>* m_rows;
    QTableWidget* m_table;
    int m_anzahl = 0;
};
