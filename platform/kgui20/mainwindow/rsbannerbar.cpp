#include "kgui20/mainwindow/rsbannerbar.h"
#include <QHBoxLayout>
#include <QLineEdit>

namespace {
const int kMargin = 4;
}

rsBannerBar::rsBannerBar(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("rsBannerBar")); }

QSize rsBannerBar::sizeHint() const { return QSize(800, 32); }

void rsBannerBar::updatePos()
{
    int left = kMargin;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        const int h = qMin(child->sizeHint().height(), height() - 2 * kMargin);
        const int y = (height() - h) / 2;
        if (qobject_cast<rsSearchLine*>(child)) {
            const int w = qMax(child->minimumWidth(), child->sizeHint().width());
            child->setGeometry(qMax(left, width() - kMargin - w), y, w, h);
        } else {
            const int w = child->minimumWidth() > 0 ? child->minimumWidth() : child->sizeHint().width();
            child->setGeometry(left, y, w, h);
            left += w + kMargin;
        }
    }
}

void rsBannerBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePos();
}

rsSearchLine::rsSearchLine(QWidget* parent, const QString& defaultText, int) : QWidget(parent)
{
    setObjectName(QStringLiteral("rsSearchLine"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(defaultText);
    m_edit->setClearButtonEnabled(true);
    layout->addWidget(m_edit);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_edit->text().trimmed();
        if (!text.isEmpty())
            emit searchRequested(text);
    });
}
