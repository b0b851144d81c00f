#pragma once
#include <QStringList>
#include <QWidget>

class QComboBox;
class QToolButton;

namespace QOR {

// The history control: the data paths the user visited, with back and forward.
class HistoryInterface : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Shows the entries as they are now (the program calls it before it shows or hides the control).
    virtual void updateHistory() = 0;

    // A visited place (data path and caption); a repeated path moves to the front.
    virtual void addEntry(const QString& path, const QString& caption) = 0;
    virtual QStringList paths() const = 0;
    // The interview was on (true) or off before its switch; the next updateHistory shows the
    // entries of the new state.
    void setPilotState(bool wasOn)
    {
        m_pilotWasOn = wasOn;
        ++m_pilotSwitches;
    }
    bool pilotWasOn() const { return m_pilotWasOn; }
    int pilotSwitches() const { return m_pilotSwitches; }

private:
    bool m_pilotWasOn = false;
    int m_pilotSwitches = 0;

signals:
    // The user chose an entry (or went back or forward to it).
    void entryActivated(const QString& path);
};

class HistoryFactory
{
public:
    // The one history control; with a parent it is created there when there is none yet.
    static HistoryInterface* getHistory(QWidget* parent);
};

} // namespace QOR
