#pragma once
#include "kgui20/dataview/dbdialog.h"

class QTableWidget;

// The booking list of the active case's books (dialog "KONT_B[M]\BUCH010"): one row per booking
// line with its booking number, voucher date and number, text, accounts, amount and side, in the
// order of the voucher dates. A refresh of its data source reads the books again.
class BuchungslisteDialog : public DBDialog
{
    Q_OBJECT
public:
    static const char* const DlgPath;

    explicit BuchungslisteDialog(QWidget* parent = nullptr);
    void updateDataTable() override;
    QTableWidget* table() const { return m_table; }
    // Registers the dialog with the dialog factory under its path (done once for the run).
    static void registerDialog();

private:
    void fill();
    QTableWidget* m_table;
};
