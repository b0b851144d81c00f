#include "accountview.h"
#include "accountmodel.h"
#include "accounttreeview.h"
#include "QorSdkCore/customevent.h"
#include "QorSdkGui/css.h"
#include "QorSdkGui/label.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/widgets/rswitharrowkeysupportedit.h"
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace QOR {

AccountView::AccountView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountView"));
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tree = new AccountTreeView(this);
    m_model = new AccountModel(this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterRole(AccountModel::SearchTextRole);
    m_tree->setModel(m_filter);

    auto* searchWidget = new QWidget(this);
    searchWidget->setObjectName(QStringLiteral("AccountSearchWidget"));
    searchWidget->setContentsMargins(10, 0, 10, 0);
    auto* searchLayout = new QHBoxLayout(searchWidget);

    m_search = new rsWithArrowKeySupportEdit(searchWidget);
    m_search->setPlaceholderText(QStringLiteral("Konto suchen..."));
    m_search->setHasDeleteButton(true);
    m_search->setArrowKeyTarget(m_tree);
    auto* inField = new QHBoxLayout(m_search);
    inField->setContentsMargins(0, 0, 0, 0);
    inField->addWidget(m_search->getDeleteButton(), 0, Qt::AlignRight);
    connect(m_search, &QLineEdit::textChanged, this, &AccountView::setSearch);
    searchLayout->addWidget(m_search);

    m_emptyLabel = new Label(this);
    m_emptyLabel->setObjectName(QStringLiteral("AccountSearchEmptyLabel"));
    m_emptyLabel->setText(QStringLiteral("<b>Es wurden keine Konten gefunden, die zum Suchbegriff passen.</b>"));
    m_emptyLabel->hide();
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setContentsMargins(15, 0, 10, 0);

    layout->addWidget(searchWidget, 0);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_emptyLabel, 1);

    m_model->generateData();
    connect(rsDialogObserver::getDialogObserver(), &rsDialogObserver::refillAccounts, m_model, &AccountModel::generateData);
    connect(m_tree, &AccountTreeView::setFocusToSearch, this, [this] { m_search->setFocus(Qt::TabFocusReason); },
            Qt::DirectConnection);
    updateStyle();
}

bool AccountView::event(QEvent* event)
{
    if (event->type() == CustomEvent::InterfaceModeChange) {
        updateStyle();
        return true;
    }
    return QWidget::event(event);
}

void AccountView::updateStyle()
{
    if (!Css::instance()->flag(0))
        setStyleSheet(Css::externalCss(QStringLiteral(":/css/AccountView.css")));
}

void AccountView::setSearch(QString p_text)
{
    QPersistentModelIndex account, parent;
    if (p_text.isEmpty()) {
        account = m_filter->mapToSource(m_tree->selectedIndex());
        parent = m_filter->mapToSource(m_tree->selectedParentIndex());
    }
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    QString pattern = QRegularExpression::escape(p_text);
    if (digits.match(p_text).hasMatch())
        pattern.prepend(QStringLiteral("\\b"));
    m_filter->setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));

    if (m_filter->rowCount() > 0) {
        m_tree->expandAll();
        m_tree->show();
        m_emptyLabel->hide();
    } else {
        m_tree->hide();
        m_emptyLabel->show();
    }
    if (account.isValid()) {
        m_tree->collapseAll();
        const QModelIndex p = m_filter->mapFromSource(parent);
        if (p.isValid())
            m_tree->expand(p);
        const QModelIndex a = m_filter->mapFromSource(account);
        m_tree->setCurrentIndex(a);
        m_tree->scrollTo(a, QAbstractItemView::EnsureVisible);
    } else if (p_text.isEmpty()) {
        m_tree->collapseAll();
    }
}

} // namespace QOR
