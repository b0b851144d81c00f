#pragma once
#include <QAbstractItemDelegate>

// Paints the open dialog's page list: a full-width row with its icon and text.
class OpenDialogItemDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit OpenDialogItemDelegate(QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The icon's rectangle inside an item's rectangle.
    static QRect iconRect(const QRect& item);
};
