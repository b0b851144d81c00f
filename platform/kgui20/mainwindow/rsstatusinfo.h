#pragma once
#include <QWidget>
#include <functional>

class rsStatusLabel;

// The case's state and its computed taxes in the main window's status bar: unsaved changes,
// sample case, what-if mode, income tax and solidarity surcharge of the active case.
class rsStatusInfo : public QWidget
{
    Q_OBJECT
public:
    explicit rsStatusInfo(QWidget* parent = nullptr);
    // Reads the active case again (cheap: the computation runs only when it is due).
    void refresh();
    // The save state alone, as the quit question reads it (`Vezave::SichernNoetig`).
    void refreshSaveState();
    // The full texts (a narrow window shows the short forms, the full one as tooltip).
    QString stateText() const;
    QString taxText() const;
    // What the labels show at their present width.
    QString shownStateText() const;
    QString shownTaxText() const;
    // The result line of a mode whose result lives outside the case's computations (the EÜR
    // books); text answers it, empty for none. A null text removes it.
    static void setModeText(unsigned long mode, std::function<QString()> text);

private:
    rsStatusLabel* m_state;
    rsStatusLabel* m_tax;
};
