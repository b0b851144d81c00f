#include "themefilterentryview.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/pixmaptoggle.h"
#include "kgui20/widgets/rsinfobutton.h"
#include "qorservices512/parser.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace QOR {

ThemeFilterEntryView::ThemeFilterEntryView(const ThemeFilterEntry& entry, QWidget* parent)
    : QFrame(parent), m_entry(entry), m_switch(nullptr)
{
    setObjectName(QStringLiteral("ThemeFilterEntryView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* info = new rsInfoButton(this);
    info->setFixedWidth(22);
    qorTooltipInfo tip;
    tip.setTitle(entry.title());
    tip.setText(entry.tooltip());
    info->setTooltipInfo(tip);
    layout->addWidget(info, 0, Qt::AlignLeft | Qt::AlignTop);

    QString title = entry.title();
    if (entry.isLocked())
        title = QorServices::Parser::replaceMacro(title + QStringLiteral("<font color=$COLOR(COLOR_FOCUS)> *</font>"));
    auto* label = new Label(title, this);
    label->setObjectName(QStringLiteral("themeTitle"));
    label->setWordWrap(true);
    layout->addWidget(label, 1);

    m_switch = new PixmapToggle(this, 0);
    m_switch->setChecked(entry.shown() || entry.isLocked());
    m_switch->setEnabled(!entry.isLocked());
    layout->addWidget(m_switch, 0, Qt::AlignRight | Qt::AlignTop);
    connect(m_switch, &QAbstractButton::clicked, this, &ThemeFilterEntryView::checkedChanged);
}

ThemeFilterEntryView::~ThemeFilterEntryView() = default;

ThemeFilterEntry ThemeFilterEntryView::currentEntry()
{
    m_entry.setShown(m_switch->isChecked());
    return m_entry;
}

void ThemeFilterEntryView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Switched without a click: no checkedChanged. A locked theme stays on.
    if (!m_entry.isLocked())
        m_switch->toggle();
    if (event->modifiers() & Qt::ShiftModifier)
        QApplication::postEvent(m_switch, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier, QString(), false, 1));
    else
        QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QString(), false, 1));
}

} // namespace QOR
