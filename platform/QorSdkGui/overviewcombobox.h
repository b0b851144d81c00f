#pragma once
#include "combobox.h"

namespace QOR {

// A combo box whose entries carry an icon, a title (HTML) and two lines of text, and whose last
// entry may be an action: choosing it raises actionTriggered and keeps the previous entry.
class OverviewComboBox : public ComboBox
{
    Q_OBJECT
public:
    enum Roles { TitleRole = Qt::UserRole + 1, Text1Role, Text2Role, ActionRole };
    explicit OverviewComboBox(QWidget* parent = nullptr, int stylingMethod = 0);
    void addItem(const QString& iconName, const QString& title, const QString& text1, const QString& text2, const QVariant& data);
    void addActionItem(const QString& text);
    bool isActionItem(int index) const { return itemData(index, ActionRole).toBool(); }
    // After a change made with signals blocked: the entry an action returns to.
    void rememberCurrent() { m_previous = currentIndex(); }

signals:
    void actionTriggered();

private:
    int m_previous = -1;
};

} // namespace QOR
