#include "kgui20/dialogs/qorplausilistendialog.h"
#include "qorplatformapi512/rslog.h"

namespace {
struct ListState
{
    bool open = false;
    qorPlausilistenOpenCall last;
    int kills = 0;

    void show(const char* form, const qorPlausilistenOpenCall& c)
    {
        open = true;
        last = c;
        rs_logInfo(QStringLiteral("Prüfliste (%1): %2").arg(QLatin1String(form), c.title));
    }
    void kill()
    {
        if (open)
            ++kills;
        open = false;
    }
};

ListState& dialogState()
{
    static ListState s;
    return s;
}

ListState& flyoutState()
{
    static ListState s;
    return s;
}
} // namespace

void qorPlausilistenDialog::open(QWidget*, const QString& title, unsigned long filterMode, unsigned long buttons, bool flag,
                                 bool, int owner)
{
    dialogState().show("Dialog", {title, filterMode, buttons, flag, owner});
}
void qorPlausilistenDialog::kill() { dialogState().kill(); }
unsigned long qorPlausilistenDialog::GetFiltermode() { return dialogState().open ? dialogState().last.filterMode : 0; }
bool qorPlausilistenDialog::isOpen() { return dialogState().open; }
qorPlausilistenOpenCall qorPlausilistenDialog::lastOpen() { return dialogState().last; }
int qorPlausilistenDialog::killCount() { return dialogState().kills; }
void qorPlausilistenDialog::resetForTests() { dialogState() = ListState(); }

void qorPlausilistenFlyout::open(QWidget*, const QString& title, unsigned long filterMode, unsigned long buttons, bool flag,
                                 bool, int owner)
{
    flyoutState().show("Flyout", {title, filterMode, buttons, flag, owner});
}
void qorPlausilistenFlyout::kill() { flyoutState().kill(); }
unsigned long qorPlausilistenFlyout::GetFiltermode() { return flyoutState().open ? flyoutState().last.filterMode : 0; }
bool qorPlausilistenFlyout::isOpen() { return flyoutState().open; }
qorPlausilistenOpenCall qorPlausilistenFlyout::lastOpen() { return flyoutState().last; }
int qorPlausilistenFlyout::killCount() { return flyoutState().kills; }
void qorPlausilistenFlyout::resetForTests() { flyoutState() = ListState(); }
