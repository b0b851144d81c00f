#pragma once
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QToolButton>

// One entry of a button's menu: the text, a second text (unused here) and the link it sends.
struct qorActionMenuItem
{
    qorActionMenuItem(const QString& text, const QString& second, const QString& link)
        : text(text), second(second), link(link)
    {
    }
    QString text;
    QString second;
    QString link;
};

// A small button with an icon; with a menu list a click opens the menu and the chosen entry's
// link goes out through doLink.
class rsIconButton : public QToolButton
{
    Q_OBJECT
public:
    rsIconButton(const QString& caption, QWidget* parent, int id = -1);
    void setIconName(const QString& name);
    QString iconName() const { return m_icon; }
    void setMenulist(const QList<qorActionMenuItem>& items);
    QList<qorActionMenuItem> menulist() const { return m_items; }
    // Chooses the menu entry with this link as the user would (tests, keyboard).
    bool trigger(const QString& link);

signals:
    void doLink(const QString& link, const QString& second);

private:
    void openMenu();
    QList<qorActionMenuItem> m_items;
    QString m_icon;
};

// The framework's table delegate: the base of delegates that put widgets into cells.
class rsTableItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit rsTableItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
};
