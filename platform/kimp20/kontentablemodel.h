#pragma once
#include "kgui20/widgets/rstableview.h"

// The account tables of the import and banking set-up: column 0 the account id, 1 to 3 texts,
// 4 a check box ("1" ticked) that the user toggles.
class KontenTableModel : public rsTableModel
{
    Q_OBJECT
public:
    enum { CheckColumn = 4 };
    explicit KontenTableModel(QObject* parent = nullptr) : rsTableModel(parent) {}
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool isChecked(int row) const;
};

class KontenauswahlTable : public rsTableView
{
    Q_OBJECT
public:
    KontenauswahlTable(KontenTableModel* model, QWidget* parent);
};
