#include "opendialogitemdelegate.h"
#include "QorSdkGui/palette.h"
#include <QIcon>
#include <QPainter>

OpenDialogItemDelegate::OpenDialogItemDelegate(QObject* parent)
    : QAbstractItemDelegate(parent)
{
}

QSize OpenDialogItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 46, 40);
}

QRect OpenDialogItemDelegate::iconRect(const QRect& r)
{
    const int left = r.left() + 10;
    const int top = r.top() + (r.bottom() - r.top() - 15) / 2;
    return QRect(QPoint(left, top), QPoint(left + 15, top + 15));
}

void OpenDialogItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    QString brushName = QStringLiteral("COLOR_NAVITREE_BACKGROUND");
    if (option.state & QStyle::State_Selected)
        brushName = QStringLiteral("COLOR_NAVITREE_SELECTED");
    else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        brushName = QStringLiteral("COLOR_NAVITREE_HOVER");
    const QBrush brush = QOR::Palette::namedBrush(brushName);
    painter->setBrush(brush);
    painter->setPen(brush.color());
    painter->drawRects(&option.rect, 1);

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    painter->drawPixmap(iconRect(option.rect), icon.pixmap(16, 16, QIcon::Normal, QIcon::Off));

    painter->setPen(QOR::Palette::namedColor(QStringLiteral("COLOR_TEXT")));
    QRect text = option.rect;
    text.setLeft(option.rect.left() + 36);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}
