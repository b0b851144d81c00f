// The logbook assistants: mobile-logbook import, takeover from an earlier logbook, roster import.
#include "kcore20/parser/replacedefbase.h"
#include "mainapp/casefiles/fabuassistentstarter.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/wizards/fabuassistenten.h"
#include "kgui20/casefile/getfabuglobalexternal.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kgui20/dataview/verwaltung.h"
#include "qorservices512/message.h"
#include "qorservices512/messagehinweis.h"
#include "qorservices512/waitcursor.h"
#include <QMetaObject>
#include <memory>

namespace {
const QString Private = QStringLiteral("Private");
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
bool component(const char* name) { return rsOptionsGlobal::isComponent(QLatin1String(name)); }

void killAll()
{
    if (Verwaltung* stack = GetFensterStack(1))
        stack->KillAll();
}

// The wizard goes before its data element.
struct WizardRun
{
    std::unique_ptr<rsWizzardDialog> wizard;
    DatenBase* data = nullptr;
    ~WizardRun()
    {
        wizard.reset();
        if (data)
            data->release();
    }
};

template <typename... Pages> void appendPages(rsWizzardDialog* w, std::initializer_list<int> ids)
{
    auto id = ids.begin();
    (w->appendPage(new Pages(w, zResId(*id++, QString()))), ...);
}
} // namespace

int startFabuXmlImportAssi(QWidget* parent)
{
    killAll();
    int state = 0;
    {
        WizardRun run;
        run.wizard.reset(new FabuXmlImportAssi(parent, QStringLiteral("Import aus einem mobilen Fahrtenbuch")));
        run.data = rsDialogFactory::buildDatenBasePtr(run.wizard.get(), QStringLiteral("FabuXmlImportAssi_"));
        run.wizard->showProgress(true);
        appendPages<FabuXmlImportEinleitungPage, FabuXmlImportDateiwahlPage, FabuXmlImportFahrzeugePage, FabuXmlImportFahrerPage,
                    FabuXmlImportKonfliktePage, FabuXmlImportBelegePage, FabuXmlImportZusammenfassungPage>(
            run.wizard.get(), {21011, 21012, 21014, 21015, 21016, 21017, 21013});
        state = run.wizard->showWizzard(4);
        if (state == 16)
            if (auto* data = dynamic_cast<FabuXmlImportAssi_*>(run.data)) {
                QorServices::WaitCursor wait;
                QString message;
                data->import(message);
                qorMessageHinweis(parent, message, false, QStringLiteral("Hinweis"));
            }
    }
    if (rsCommonApplication* app = rsCommonApplication::instance())
        if (QWidget* main = app->commonMainWidget())
            QMetaObject::invokeMethod(main, "openDialog", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("DEFAULTDLG")));
    return state;
}

int startFabuDueassi(QWidget* parent, int mode, const QString& file)
{
    QString name = file;
    if (mode == 0) {
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        if (v && v->SichernNoetig()) {
            const rsError ask(parent,
                              rs_replaceMacroText(QStringLiteral("Das aktuelle Fahrtenbuch ist noch nicht $TR(gespeichert).\nWollen Sie trotzdem "
                                             "die Datenübernahme starten und die letzten Änderungen verwerfen?")),
                              QStringLiteral("Achtung"), 0x2004);
            // Declining is no finished takeover: the caller must not go on.
            if (!ask.isYes())
                return FabuDueassiAbgelehnt;
        }
    }
    QOR::global::GetGlobal()->SetImport(true);
    killAll();
    if (FabuGlobal* fabu = GetFabuGlobalExternal(0))
        fabu->Clear();
    const QString preset = opt()->getOptionString(QStringLiteral("DUEASSI_FALLNAME"), Private);
    if (!preset.isEmpty())
        name = preset;

    int state = 0;
    {
        WizardRun run;
        run.wizard.reset(new FabuDueassiDialog(parent, QStringLiteral("Datenübernahmeassistent Fahrtenbuch")));
        run.data = rsDialogFactory::buildDatenBasePtr(run.wizard.get(), QStringLiteral("FabuDueassiDialog_"));
        auto* data = dynamic_cast<FabuDueassiDialog_*>(run.data);
        if (data) {
            data->setModus(mode);
            data->setDateiname(name);
        }
        run.wizard->showProgress(true);
        if (name.isEmpty())
            run.wizard->appendPage(new FabuDueassiPage00(run.wizard.get(), zResId(21001, QString())));
        appendPages<FabuDueassiPage01, FabuDueassiPage02, FabuDueassiPage03>(run.wizard.get(), {21002, 21003, 21004});
        state = run.wizard->showWizzard(4);
        QOR::global::GetGlobal()->SetImport(false);
        if (state == 16) {
            if (data) {
                QString message;
                const bool ok = data->uebernahme(true, &message);
                QorServices::Message::message(parent, ok ? QStringLiteral("Hinweis") : QStringLiteral("Fehler"), message);
            }
            opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), Private, 0);
        } else if (state == 128 || state == 256) {
            if (auto* main = dynamic_cast<rsDroMainWindow*>(rs_getCommonMainWindow())) {
                rsCommandEvt close(3079);
                main->command(&close);
            }
            opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), Private, 1);
        }
    }
    opt()->updateOptionData(QStringLiteral("DUEASSI_FALLNAME"), Private, QString());

    auto* main = dynamic_cast<rsDroMainWindow*>(rs_getCommonMainWindow());
    if (main)
        main->setFName(QString());
    if (state == 16) {
        if (main) {
            main->updateGui(4);
            main->updateToolbar();
        }
        rsMainWidgetFactory::closeBackStage();
        if (component("COMPONENTSDB_OPTION_FEAT_TOOLBAR") && component("COMPONENTSDB_OPTION_FEAT_RIBBON"))
            if (rsRibbonToolbarView* view = rsRibbonToolbarView::getInstance())
                view->showTab(1);
    } else {
        rsMainWidgetFactory::showBackStage();
    }
    return state;
}

void startMyRosterAssi(QWidget* parent)
{
    killAll();
    WizardRun run;
    auto* wizard = new MyRosterAssi(parent);
    run.wizard.reset(wizard);
    run.data = rsDialogFactory::buildDatenBasePtr(wizard, QStringLiteral("MyRosterAssi_"));
    appendPages<MyRosterPage1, MyRosterPage2, MyRosterPage3>(wizard, {21336, 21337, 21338});
    wizard->initStartup();
    wizard->showWizzard(4);
}

int fabuAssistentResult(QWidget*, int) { return 128; }
