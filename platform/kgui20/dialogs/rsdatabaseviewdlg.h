#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QTableView;
class QSqlTableModel;

// The framework's database view: the tables of one database connection, one at a time, read-only.
class rsDatabaseViewDlg : public QDialog
{
    Q_OBJECT
public:
    rsDatabaseViewDlg(const QString& connectionName, QWidget* parent, Qt::WindowFlags flags);
    QString connectionName() const { return m_connection; }
    QStringList tables() const;
    // Shows the table (a name of tables()); false for an unknown name.
    bool showTable(const QString& table);
    QSqlTableModel* model() const { return m_model; }

private:
    QString m_connection;
    QComboBox* m_choice;
    QTableView* m_view;
    QSqlTableModel* m_model = nullptr;
};
