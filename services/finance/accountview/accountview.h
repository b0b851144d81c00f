#pragma once
#include <QWidget>

class QSortFilterProxyModel;
class rsWithArrowKeySupportEdit;

namespace QOR {

class AccountModel;
class AccountTreeView;
class Label;

// The chart of accounts of the info center: a search field over the tree of account classes.
class AccountView : public QWidget
{
    Q_OBJECT
public:
    explicit AccountView(QWidget* parent = nullptr);

    AccountTreeView* tree() const { return m_tree; }
    rsWithArrowKeySupportEdit* searchField() const { return m_search; }

protected:
    bool event(QEvent* event) override;

private slots:
    void setSearch(QString p_text);

private:
    void updateStyle();

    rsWithArrowKeySupportEdit* m_search;
    AccountModel* m_model;
    QSortFilterProxyModel* m_filter;
    AccountTreeView* m_tree;
    Label* m_emptyLabel;
};

} // namespace QOR
