#include "rscloudfilegridwidget.h"
#include <QGridLayout>

rsCloudFileGridWidget::rsCloudFileGridWidget(int buttonStyle, QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_style(buttonStyle)
{
    m_grid->setContentsMargins(10, 10, 10, 10);
    m_grid->setSpacing(10);
}

void rsCloudFileGridWidget::setFileList(const QList<qorDateiXmlEntry>& entries, bool forTakeover)
{
    m_forTakeover = forTakeover;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    int i = 0;
    for (const qorDateiXmlEntry& e : entries) {
        auto* b = new rsFileButton(e, this, m_style);
        b->setFixedHeight(120);
        connect(b, &QAbstractButton::clicked, this, [this, b] { emit buttonClicked(b); });
        connect(b, &rsFileButton::togglePinn, this, &rsCloudFileGridWidget::togglePinn);
        connect(b, &rsFileButton::entryChanged, this, &rsCloudFileGridWidget::entryChanged);
        m_grid->addWidget(b, i / Columns, i % Columns, Qt::AlignLeft | Qt::AlignTop);
        m_buttons << b;
        ++i;
    }
    m_grid->setRowStretch(m_grid->rowCount(), 1);
    m_grid->setColumnStretch(Columns, 1);
}
