#include "kontentablemodel.h"

QVariant KontenTableModel::data(const QModelIndex& index, int role) const
{
    if (index.column() == CheckColumn) {
        const bool on = rsTableModel::data(index, Qt::EditRole).toString() == QLatin1String("1");
        if (role == Qt::CheckStateRole)
            return on ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    return rsTableModel::data(index, role);
}

bool KontenTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.column() == CheckColumn && role == Qt::CheckStateRole)
        return rsTableModel::setData(index, value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"),
                                     Qt::EditRole);
    return rsTableModel::setData(index, value, role);
}

Qt::ItemFlags KontenTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = rsTableModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.column() == CheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool KontenTableModel::isChecked(int row) const
{
    return data(index(row, CheckColumn), Qt::CheckStateRole).toInt() == Qt::Checked;
}

KontenauswahlTable::KontenauswahlTable(KontenTableModel* model, QWidget* parent) : rsTableView(model, parent) {}
