#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

namespace QorServices {

// A message over a window with buttons that each run an action, and an optional countdown
// (seconds) the user waits out. Asked through the interaction seam.
class TransparentMessage
{
public:
    using Buttons = QList<QPair<QString, std::function<void()>>>;
    TransparentMessage(QWidget* parent, const Buttons& buttons, int flags);
    void setText(const QString& text) { m_text = text; }
    void setCountdown(int seconds) { m_countdown = seconds; }
    // The pressed button's index (its action has run), -1 when closed.
    int exec();

private:
    QWidget* m_parent;
    Buttons m_buttons;
    QString m_text;
    int m_countdown = 0;
};

} // namespace QorServices
