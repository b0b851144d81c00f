/*
 * Switches between two pages with a pair of exclusive buttons. The checked button holds the
 * choice, so it can be made before a stack is set; setStackedWidget() then applies it.
 */
#include "kgui20/widgets/belegeaufstellungenwidget.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace QOR {

BelegeAufstellungenWidget::BelegeAufstellungenWidget(QWidget* parent)
    : QWidget(parent), m_belege(new QPushButton(QStringLiteral("Belege"), this)),
      m_aufstellungen(new QPushButton(QStringLiteral("Aufstellungen"), this))
{
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {m_belege, m_aufstellungen}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        row->addWidget(b);
    }
    row->addStretch(1);
    m_belege->setChecked(true);
    column->addLayout(row);
    // Bound to clicked, which setChecked() does not emit, so showPage() cannot call itself through
    // the buttons.
    connect(m_belege, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_aufstellungen, &QPushButton::clicked, this, [this] { showPage(1); });
}

void BelegeAufstellungenWidget::setStackedWidget(QStackedWidget* stack)
{
    // Must come before the delete, which would otherwise destroy the very stack passed in.
    if (m_stack == stack)
        return;
    // The former stack goes together with its pages. Passing null leaves the widget without a
    // stack, and currentPage() then gives -1.
    delete m_stack;
    m_stack = stack;
    if (!m_stack)
        return;
    static_cast<QVBoxLayout*>(layout())->addWidget(m_stack, 1);
    showPage(m_aufstellungen->isChecked() ? 1 : 0);
}

int BelegeAufstellungenWidget::currentPage() const { return m_stack ? m_stack->currentIndex() : -1; }

void BelegeAufstellungenWidget::showPage(int page)
{
    (page == 0 ? m_belege : m_aufstellungen)->setChecked(true);
    // A stack with too few pages keeps its current page, although the button is already checked.
    if (m_stack && page < m_stack->count())
        m_stack->setCurrentIndex(page);
}

} // namespace QOR
