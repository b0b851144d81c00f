#include "kgui20/dialogs/rsdatabaseviewdlg.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QSqlDatabase>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

rsDatabaseViewDlg::rsDatabaseViewDlg(const QString& connectionName, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_connection(connectionName), m_choice(new QComboBox(this)), m_view(new QTableView(this))
{
    setObjectName(QStringLiteral("rsDatabaseViewDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    QDialog::setWindowTitle(QStringLiteral("Datenbankansicht"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_choice);
    layout->addWidget(m_view);
    m_choice->addItems(tables());
    connect(m_choice, &QComboBox::currentTextChanged, this, [this](const QString& t) { showTable(t); });
    if (m_choice->count() > 0)
        showTable(m_choice->itemText(0));
}

QStringList rsDatabaseViewDlg::tables() const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    return db.isOpen() ? db.tables() : QStringList();
}

bool rsDatabaseViewDlg::showTable(const QString& table)
{
    if (!tables().contains(table))
        return false;
    delete m_model;
    // The view only reads: nothing the user does in it is written back.
    m_model = new QSqlTableModel(this, QSqlDatabase::database(m_connection, false));
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_model->setTable(table);
    m_model->select();
    m_view->setModel(m_model);
    return true;
}
