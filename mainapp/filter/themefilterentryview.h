#pragma once
#include "themefilterentry.h"
#include <QFrame>

namespace QOR {

class PixmapToggle;

// One row of the theme filter: info button with the theme's tooltip, title and on/off switch.
// A locked theme (input in the case, or open in the topmost dialog) is marked and stays on.
class ThemeFilterEntryView : public QFrame
{
    Q_OBJECT
public:
    ThemeFilterEntryView(const ThemeFilterEntry& entry, QWidget* parent);
    ~ThemeFilterEntryView() override;

    PixmapToggle* switchButton() const { return m_switch; }
    const ThemeFilterEntry& entry() const { return m_entry; }
    // The row's entry with the switch's state.
    ThemeFilterEntry currentEntry();

signals:
    // The user clicked the switch.
    void checkedChanged(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ThemeFilterEntry m_entry;
    PixmapToggle* m_switch;
};

} // namespace QOR
