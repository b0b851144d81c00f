/*
 * Lays out file buttons in a grid and passes their signals on to the page that holds it. Each way
 * of filling the grid builds a new set of buttons and hands it to place(), which deletes the old
 * set, connects the new one and arranges it. A resize works out how many buttons fit in a row and
 * arranges the same buttons again when that number changes.
 */
#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "qorservices512/message.h"
#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>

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
    QList<rsFileButton*> buttons;
    for (const qorDateiXmlEntry& e : entries)
        buttons << new rsFileButton(e, this, m_style);
    place(buttons);
}

// The dialog type has no influence on the buttons.
void rsCloudFileGridWidget::setFileList(const QList<cloudFile>& files, rsCloudFileDialog::Type, bool forTakeover)
{
    m_forTakeover = forTakeover;
    QList<rsFileButton*> buttons;
    for (const cloudFile& f : files)
        buttons << new rsFileButton(f, this, m_style);
    place(buttons);
}

void rsCloudFileGridWidget::setMusterfaelle()
{
    QList<rsFileButton*> buttons;
    for (int kind = 1; kind <= 5; ++kind)
        buttons << rsFileButton::musterfall(kind, this, m_style);
    place(buttons);
}

void rsCloudFileGridWidget::place(const QList<rsFileButton*>& buttons)
{
    // The old buttons are deleted at once, so a list must not be replaced from within a signal
    // that one of them is still sending.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    int i = 0;
    for (rsFileButton* b : buttons) {
        b->setFixedHeight(120);
        connect(b, &QAbstractButton::clicked, this, [this, b] { emit buttonClicked(b); });
        connect(b, &rsFileButton::togglePinn, this, &rsCloudFileGridWidget::togglePinn);
        connect(b, &rsFileButton::entryChanged, this, &rsCloudFileGridWidget::entryChanged);
        m_buttons << b;
        ++i;
    }
    arrange();
}

void rsCloudFileGridWidget::arrange()
{
    for (rsFileButton* b : m_buttons)
        m_grid->removeWidget(b);
    // The spare column moves with the column count and a QGridLayout does not drop rows it once
    // had, so old stretches are cleared before new ones are set.
    for (int c = 0; c <= Columns; ++c)
        m_grid->setColumnStretch(c, 0);
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowStretch(r, 0);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_grid->addWidget(m_buttons[i], i / m_columns, i % m_columns, Qt::AlignLeft | Qt::AlignTop);
    // An extra row and column take up the spare space and keep the buttons together at the top
    // left.
    m_grid->setRowStretch(m_grid->rowCount(), 1);
    m_grid->setColumnStretch(m_columns, 1);
}

QSize rsCloudFileGridWidget::minimumSizeHint() const
{
    // One column: a narrow page gets fewer buttons to a row instead of buttons over each other.
    const QMargins m = m_grid->contentsMargins();
    const int button = m_buttons.isEmpty() ? 0 : m_buttons.first()->width();
    // Rounds up: 7 buttons in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (int(m_buttons.size()) + m_columns - 1) / m_columns;
    return QSize(m.left() + m.right() + button, m.top() + m.bottom() + rows * (120 + m_grid->spacing()));
}

void rsCloudFileGridWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_buttons.isEmpty())
        return;
    const QMargins m = m_grid->contentsMargins();
    const int step = m_buttons.first()->width() + m_grid->spacing();
    // One spacing is added because n buttons have only n - 1 gaps. With 200 pixel buttons, spacing
    // 10 and a width of 640, (640 - 20 + 10) / 210 gives 3 columns.
    const int fit = std::max(1, std::min(int(Columns), (width() - m.left() - m.right() + m_grid->spacing()) / std::max(1, step)));
    if (fit != m_columns) {
        m_columns = fit;
        arrange();
    }
}

bool rsCloudFileDialog::shouldCloseFile(const QString&, int)
{
    return QorServices::Message::yesNoQuestion(nullptr, QStringLiteral("Datei geöffnet"),
                                               QStringLiteral("Diese Datei ist noch auf einem anderen Rechner geöffnet. Möchten Sie "
                                                              "sie trotzdem hier öffnen? Änderungen am anderen Rechner gehen dann "
                                                              "verloren."),
                                               false);
}
