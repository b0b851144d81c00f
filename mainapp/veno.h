#pragma once
#include <QStringList>
#include "kgui20/rscommonapplication.h"

// Local initialisation and tear-down of a run (the application's initAllLocal / exitAllLocal).
namespace VenoLocal {
void initAllLocal();
void exitAllLocal();
// The steps of the last tear-down, in the order they ran.
QStringList lastExitSteps();
// Applies "INSTCOUNT" and the DB_* keys of the INI file to the 30 database slots.
void applyDatabaseOverrides();
} // namespace VenoLocal

class EuroTableEditDatabaseAccess;
class EuroTableEditFkDatabaseAccess;
class VezavePtrDlgFrameworkAdapter;
class rsDroMainWindow;
namespace Tellumar {
class TellumarDialogFrameworkSystemImpl;
}

// The program's application object: answers the framework's five start and stop hooks.
class rsVenoApplication : public rsCommonApplication
{
public:
    rsVenoApplication(int& argc, char** argv);
    ~rsVenoApplication() override;

    Tellumar::TellumarDialogFrameworkSystemImpl* dialogFrameworkSystem() const { return m_system; }

protected:
    void initProgramMode() override;
    QWidget* createMainWindow() override;
    void destroyMainWindow() override;
    void initAllLocal() override;
    void exitAllLocal() override;

private:
    // Layout of the edition and the backstage the program opens on.
    static void showBackstageAtStart(rsDroMainWindow* window);
    Tellumar::TellumarDialogFrameworkSystemImpl* m_system = nullptr;
    EuroTableEditDatabaseAccess* m_tableEdit = nullptr;
    EuroTableEditFkDatabaseAccess* m_fkTableEdit = nullptr;
    VezavePtrDlgFrameworkAdapter* m_adapter = nullptr;
};
