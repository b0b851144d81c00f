#pragma once
#include "kgui20/dataview/dbdialog.h"

class QComboBox;
class QLabel;
class QTableWidget;

// The booking list of the active case's books (dialog "KONT_B[M]\BUCH010"): one row per booking
// line with its booking number, voucher date and number, text, accounts, amount and side, in the
// order of the voucher dates, with its VAT key; the key of the rows chosen is set at once. A refresh
// of its data source reads the books again.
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
    // Sets the key chosen below the list on the bookings of the chosen rows; answers how many.
    int schluesselSetzen();

private:
    void fill();
    QTableWidget* m_table;
    QComboBox* m_schluessel;
    QLabel* m_meldung;
};
