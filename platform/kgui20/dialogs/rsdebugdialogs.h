#pragma once
#include <QDialog>

class QListWidget;
class QTableWidget;

// Developer dialog of the months of the tax year: each month with its first and last day and
// its number of days; the month of today's date (program clock) is marked. Not modal.
class rsMonateVezavejahrDebugDlg : public QDialog
{
    Q_OBJECT
public:
    explicit rsMonateVezavejahrDebugDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Reads the tax year and the clock again.
    void refresh();
    QTableWidget* table() const { return m_table; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* m_table;
};

// Developer dialog that copies the file of a database slot to a file the developer chooses.
class rsDatabaseCopyDlg : public QDialog
{
    Q_OBJECT
public:
    explicit rsDatabaseCopyDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    QListWidget* slotList() const { return m_slots; }
    // Copies the selected slot's file; asks for the target. False when nothing was copied.
    bool copySelected();

private:
    QListWidget* m_slots;
};
