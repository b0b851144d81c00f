#pragma once
#include <QStandardItemModel>

namespace QOR {

// The active EÜR accounts of the case's chart of accounts: account classes with their accounts.
class AccountModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum Roles { AccountNumberRole = Qt::UserRole + 2, SearchTextRole = Qt::UserRole + 99 };

    explicit AccountModel(QObject* parent = nullptr);

public slots:
    // Reads the chart again from the active case's accounts database.
    void generateData();
    // Plain text: the number of the one given account, without leading zeros.
    QMimeData* mimeData(const QModelIndexList& p_indexes) const override;
};

} // namespace QOR
