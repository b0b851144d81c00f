// The numbered developer commands 93-160 of debugHistory: developer option switches, framework
// dialogs for testing, the plausibility list of the ELSTER check and the resets of case data.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/filter/qor_themefilter.h"
#include "services/bescheidpruefung/core/bescheidpruefungcore.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/projektindexrelease.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/dialogs/qorplausilistendialog.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/interaction.h"
#include <QMetaEnum>
#include <memory>

namespace {
const QString Private2 = QStringLiteral("Private");

struct DebugSwitch2
{
    int id;
    const char* key;
    const char* wasOn;    // text when the option was on (now 0)
    const char* wasOff;   // text when the option was off (now 1)
};
const DebugSwitch2 DebugSwitches2[] = {
    {94, "checkIfDifferentFileDeaktivieren", "Neuladen des bereits geladenen Falles ohne vorheriges Schließen deaktiviert.",
     "Neuladen des bereits geladenen Falles ohne vorheriges Schließen aktiviert."},
    {95, "disableStatusCalcAtDue", "Statusberechnung bei der Datenübernahme aktiviert.",
     "Statusberechnung bei der Datenübernahme deaktiviert."},
    {107, "enableNewHistory", "neue History deaktiviert.", "neue History aktiviert."},
    {108, "enableIndoRedo", "Undo/Redo deaktiviert.", "Undo/Redo aktiviert."},
    {117, "enableDlgSubFlyout", "DLGSublist-Flyout deaktiviert.", "DLGSublist-Flyout aktiviert."},
};

bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return rsError(parent, text, false, title, 0x2004).isYes();
}

void markChanged(Vezave* root)
{
    if (root)
        root->SetSichernNoetig();
}

void reloadHelp()
{
    if (rsMainWidgetFactory::getMainWidgetFactory())
        rsMainWidgetFactory::reloadHelpPage(true);
}
} // namespace

bool rsDroMainWindow::debugSecondBlock(int id)
{
    for (const DebugSwitch2& sw : DebugSwitches2) {
        if (sw.id != id)
            continue;
        rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
        const bool was = opt->getBoolOption(QLatin1String(sw.key), Private2);
        opt->updateOptionData(QLatin1String(sw.key), Private2, was ? 0 : 1);
        Hinweis(this, QStringLiteral("Hinweis"), QString::fromUtf8(was ? sw.wasOn : sw.wasOff));
        if (id == 108)
            setUndoRedoVisible(opt->getBoolOption(QLatin1String(sw.key), Private2));
        return true;
    }
    const ProjektIndex active = ProjektIndex::activeIndex();
    Vezave* root = GetVezavePtrGlobal(active);
    switch (id) {
    case 109:
    case 132:
    case 133:
    case 136:
    case 137:
    case 138:
    case 139:
    case 140:
        // These work on the open case.
        if (!root) {
            Hinweis(this, QStringLiteral("Hinweis"), QStringLiteral("Es ist kein Fall geöffnet."));
            return true;
        }
        break;
    default:
        break;
    }
    switch (id) {
    case 109: {
        QOR::BescheidpruefungCore core(nullptr, QorServices::BesitzerType(1));
        QString json;
        QMap<int, QVector<QOR::BescheidpruefungLine>> overviews;
        QVector<QOR::BescheidpruefungLine> changed;
        core.createBescheidpruefungDocument(json, false, overviews, changed);
        return true;
    }
    case 110: {
        rsCommonApplication* app = rsCommonApplication::instance();
        QWidget* parent = app && app->commonMainWidget() ? app->commonMainWidget() : this;
        std::unique_ptr<QOR::ThemeFilter> dialog(new QOR::ThemeFilter(parent, true));
        QorServices::execDialog(dialog.get());
        (void)dialog->pressedButton();
        return true;
    }
    case 132: {
        const Prt_* prt = root->Prt();
        qorBelegabrufAssistent::showAllBelege(prt ? prt->getVastDataVorjahrList() : QList<qorVaStDaten>());
        return true;
    }
    case 133:
        if (!askYesNo(this, QStringLiteral("Achtung"), QStringLiteral("Sollen jetzt wirklich alle Belege des Vorjahres gelöscht werden?")))
            return true;
        if (Prt_* prt = root->Prt())
            prt->setVastDataVorjahrList({});
        markChanged(root);
        return true;
    case 136: {
        if (!askYesNo(this, QStringLiteral("Frage"),
                      QStringLiteral("Sollen alle Abgabelisten gelöscht werden? Alle Daten gehen unwiderruflich verloren.")))
            return true;
        AbgabeContainer container(active);
        const QList<qorAbgabeDaten> all = container.getAbgabeList();
        std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> store(active.documentContainer(1, 1, 2));
        const QMetaEnum types = QMetaEnum::fromType<qorAbgabeDaten::Dokumenttyp>();
        for (const qorAbgabeDaten& record : all)
            for (int k = 0; k < types.keyCount(); ++k) {
                const int type = types.value(k);
                for (int n = 0; record.hasFile(type, n); ++n) {
                    const QString uuid = record.getDocumentContainerUUID(type, n);
                    if (!uuid.isEmpty())
                        store->remove(uuid);
                }
            }
        container.setAbgabeList({});
        markChanged(root);
        reloadHelp();
        return true;
    }
    case 137:
    case 139: {
        const QString text = id == 137
            ? QStringLiteral("Sollen alle Steuerbescheide des aktuellen Jahres gelöscht werden? Alle Daten gehen unwiderruflich verloren.")
            : QStringLiteral("Sollen alle Steuerbescheide des Vorjahres gelöscht werden? Alle Daten gehen unwiderruflich verloren.");
        if (!askYesNo(this, QStringLiteral("Frage"), text))
            return true;
        // The current year's notices are the two person lists of "Losst_[M]"; their PDF parts
        // live inside the notices. Cases of this build keep no previous year's notice lists.
        bool removed = false;
        if (id == 137)
            if (DatenBase* area = root->child(QStringLiteral("Losst_[M]")))
                for (const char* name : {"Bds0001_", "Bds0002_"})
                    if (DatenBase* list = area->child(QLatin1String(name))) {
                        list->release();
                        removed = true;
                    }
        if (removed) {
            markChanged(root);
            reloadHelp();
        }
        return true;
    }
    case 138:
        if (Prt_* prt = root->Prt()) {
            prt->setKXAVersandData(QOR::KXADaten(), QorServices::BesitzerType(1));
            prt->setKXAVersandData(QOR::KXADaten(), QorServices::BesitzerType(2));
        }
        return true;
    case 140: {
        bool keep = true;
        if (qorPlausilistenDialog::GetFiltermode() != 0x100) {
            qorPlausilistenDialog::kill();
            keep = false;
        }
        PersonenList* persons = PN(active, 0);
        qorPlausilistenDialog::open(QorServices::DialogHelper::getDialogParent(),
                                    rs_replaceMacroText(QStringLiteral("ELSTER-Prüfung ohne Dialog-Plausi-Zuordnung")), 0x100, 0x1f,
                                    keep, persons && persons->getBeideErklaerungenAbgabe(), 3);
        return true;
    }
    case 160:
        korrigiereDatenversion(QString());
        return true;
    default:
        return false;
    }
}
