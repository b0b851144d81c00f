/*
 * Stores the rich title and texts of an entry in item roles and gives the combo box itself a plain
 * one-line caption. A handler on currentIndexChanged remembers the last ordinary entry in
 * m_previous and returns to it when an action entry is chosen.
 */
#include "overviewcombobox.h"
#include "icon.h"
#include <QTextDocument>

namespace QOR {

namespace {
QString plain(const QString& html)
{
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText().simplified();
}
} // namespace

OverviewComboBox::OverviewComboBox(QWidget* parent, int) : ComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (index >= 0 && isActionItem(index)) {
            {
                // Blocked so that going back does not run this handler again; the block ends
                // before actionTriggered, which must get out.
                const QSignalBlocker block(this);
                setCurrentIndex(m_previous >= 0 && !isActionItem(m_previous) ? m_previous : 0);
            }
            emit actionTriggered();
            return;
        }
        m_previous = index;
    });
}

void OverviewComboBox::addItem(const QString& iconName, const QString& title, const QString& text1, const QString& text2, const QVariant& data)
{
    QStringList parts{plain(title)};
    // Texts that are empty once stripped of markup are left out: "<b>Car</b>", "" and "2 seats"
    // give "Car – 2 seats".
    for (const QString& t : {text1, text2})
        if (!plain(t).isEmpty())
            parts << plain(t);
    ComboBox::addItem(Icon(iconName), parts.join(QStringLiteral(" – ")), data);
    const int i = count() - 1;
    setItemData(i, title, TitleRole);
    setItemData(i, text1, Text1Role);
    setItemData(i, text2, Text2Role);
    if (m_previous < 0)
        m_previous = currentIndex();
}

void OverviewComboBox::addActionItem(const QString& text)
{
    ComboBox::addItem(text);
    setItemData(count() - 1, true, ActionRole);
}

} // namespace QOR
