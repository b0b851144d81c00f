#pragma once
#include <QTreeView>

namespace QOR {

// The tree of the chart of accounts: double-click, Enter, Return or Space announce an account,
// dragging carries its number.
class AccountTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit AccountTreeView(QWidget* parent = nullptr);
    // The one selected index; invalid unless exactly one is selected.
    QModelIndex selectedIndex() const;
    QModelIndex selectedParentIndex() const;

signals:
    void setFocusToSearch();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void accountSelected(QModelIndex p_index);
};

} // namespace QOR
