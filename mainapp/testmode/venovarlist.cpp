// The variable-list viewer of the open case and its older HTML dialog, for developers.
#include "mainapp/rsdromainwindow.h"
#include "devtools/varlistdialogvezave.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/varlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/project.h"
#include "kgui20/dialogs/rsmessages.h"
#include "kgui20/dialogs/varlisthtmldlg.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/rscommonapplication.h"
#include "kreli20/lohnvezavebeide.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QPointer>

namespace {
// The last older dialog and the lists made for it.
struct OlderDialog
{
    // QPointer turns null by itself when the dialog is destroyed elsewhere, for example together
    // with its parent widget, so this never dangles.
    QPointer<VarlistHtmlDlg> dialog;
    // The tree roots are built from raw pointers to these lists, so the entries have to stay here
    // for as long as the dialog exists.
    QOR::VarlistDialogVezave::OwnedLists owned;
};
// The function-local static is created on first use and then shared by later calls, so a new
// dialog finds the previous one and its lists.
OlderDialog& olderDialog()
{
    static OlderDialog d;
    return d;
}

// Gate for both slots below: outside developer mode it logs the refused slot by name and returns
// false, and the caller leaves before touching the case.
bool varlistDeveloperSlotAllowed(const char* slot)
{
    if (QOR::global::rs_isDeveloperMode())
        return true;
    rs_logWarning(QStringLiteral("Entwicklerbefehl %1 abgelehnt: nur im Test- oder Entwicklermodus.").arg(QLatin1String(slot)));
    return false;
}

using Roots = QList<VarlistTreeWidget::VarlistTreeWidgetRoot>;

// Ownership stays with the caller: only the pointer goes into the root. The name passes through
// userText here, unlike the roots that showVarListDlg(int) appends directly.
void addRoot(Roots& roots, const Varlist* list, const QString& name, bool flag = true)
{
    roots << VarlistTreeWidget::VarlistTreeWidgetRoot(list, 0, VarlistRecords::userText(name), flag);
}

// The computation, then its partial computations.
void addComputation(Roots& roots, TVezave* t, const QString& prefix)
{
    // Null is accepted, so a year without a computation can be passed in unchecked and simply adds
    // nothing.
    if (!t)
        return;
    addRoot(roots, t, prefix + QStringLiteral(" Vezaveberechnung"));
    for (int i = 0; i < TVezave::VariantCount; ++i)
        if (t->MultiVezavePtr[i])
            addRoot(roots, t->MultiVezavePtr[i], prefix + QStringLiteral(" MultiVezavePtr[%1]").arg(i));
}

// The case's tax object as one list: every variable of the case under its data path.
const Varlist* caseList(Vezave* root, QOR::VarlistDialogVezave::OwnedLists& owned)
{
    QStringList lines;
    // The object is first flattened to text lines of the form path=value, which the loop below
    // splits again into entries of a new list.
    Varlist::writeVarlistComplete(root, lines, true, QString());
    // The list belongs to owned before the raw pointer is taken. It lives on the heap, so later
    // additions to owned leave that pointer valid.
    owned.push_back(std::make_unique<Varlist>());
    Varlist* list = owned.back().get();
    for (const QString& line : lines) {
        // Only the first equals sign separates: "A.B=x=y" gives the path "A.B" and the value
        // "x=y". A line without one becomes a path with an empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        list->set(eq < 0 ? line : line.left(eq), DatenTyp(eq < 0 ? QString() : line.mid(eq + 1)));
    }
    return list;
}
} // namespace

void rsDroMainWindow::showVarListDlg()
{
    if (!varlistDeveloperSlotAllowed("showVarListDlg"))
        return;
    QOR::VarlistDialogVezave::showVarlistDialogVezave();
}

// art selects the roots: 0 to 4 a variant of the current year, 5 to 9 one of the previous year, 10
// the case list, 11 and 13 the whole computations, 12 everything together. Other values leave
// roots empty and end in the error message.
void rsDroMainWindow::showVarListDlg(int art)
{
    if (!varlistDeveloperSlotAllowed("showVarListDlg(int)"))
        return;
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("UseNewVarlistDlg"), QStringLiteral("Private"))) {
        showVarListDlg();
        return;
    }
    OlderDialog& older = olderDialog();
    // The dialog goes before the lists its roots point to; deleting a null pointer does nothing,
    // so a dialog already gone needs no test.
    delete older.dialog.data();
    older.owned.clear();

    const ProjektIndex index = ProjektIndex::activeIndex();
    // Each pointer is null when the one it is fetched through is missing, so the branches below
    // only need to test t, v or root.
    ZeigeVezave* holder = index.isValid() ? index.getVezaveberechnungPtr() : nullptr;
    TVezave* t = holder ? holder->VezaveBerechnung(true) : nullptr;
    Vezave* root = GetVezavePtrGlobal(index);
    TVezaveListe_* years = root ? rs_getTVezaveListe(index) : nullptr;
    TVezave* v = years ? years->getJahr(QOR::global::GetGlobal()->getVezavejahr_4(-1)) : nullptr;

    Roots roots;
    if (art >= 0 && art <= 4) {
        if (t && t->MultiVezavePtr[art])
            addRoot(roots, t->MultiVezavePtr[art], QStringLiteral("Aktuelles Jahr MultiVezavePtr[%1]").arg(art));
    } else if (art >= 5 && art <= 9) {
        // The offset maps 5 to 9 onto the variants 0 to 4: art 7 shows variant 2 of v.
        if (v && v->MultiVezavePtr[art - 5])
            addRoot(roots, v->MultiVezavePtr[art - 5], QStringLiteral("Vorjahr MultiVezavePtr[%1]").arg(art - 5));
    } else if (art == 10) {
        if (root)
            addRoot(roots, caseList(root, older.owned), QStringLiteral("GetVezavePtr"));
    } else if (art == 11) {
        if (t)
            addRoot(roots, t, QStringLiteral("Aktuelles Jahr Vezaveberechnung"));
    } else if (art == 13) {
        if (v)
            addRoot(roots, v, QStringLiteral("Vorjahr Vezaveberechnung"));
    } else if (art == 12) {
        if (QOR::Project::isModiActive(ProgramMode::FREIBETRAG)) {
            ZeigeLohnvezave* wage = index.isValid() ? QOR::global::getLohnvezaveberechnungPtr_global(false, index) : nullptr;
            if (wage && wage->LohnvezaveBerechnung())
                addRoot(roots, wage->LohnvezaveBerechnung(), QStringLiteral("Lohnvezaveberechnung"));
        }
        if (root)
            addRoot(roots, caseList(root, older.owned), QStringLiteral("GetVezavePtr"));
        addComputation(roots, t, QStringLiteral("Aktuelles Jahr"));
        addComputation(roots, v, QStringLiteral("Vorjahr"));
        addComputation(roots, t ? t->getNeujahr() : nullptr, QStringLiteral("Neujahr"));
        // Internal builds also show the data part of the transmission and the pre-filled receipts.
        if (QOR::global::rs_isInternal() && root) {
            for (const VarlistRecords::Root& r : VarlistRecords::ericDaten(qorElsterTaxGui::datensatz(3, nullptr), older.owned))
                roots << VarlistTreeWidget::VarlistTreeWidgetRoot(r.list, 0, r.name, true);
            for (const VarlistRecords::Root& r : VarlistRecords::vastBelege(root, older.owned))
                roots << VarlistTreeWidget::VarlistTreeWidgetRoot(r.list, 0, r.name, true);
        }
        for (const VarlistRecords::Root& r : VarlistRecords::bescheide(root, older.owned, true))
            roots << VarlistTreeWidget::VarlistTreeWidgetRoot(r.list, 0, r.name, false);
        for (const VarlistRecords::Root& r : VarlistRecords::abgaben(root, index, older.owned, true))
            roots << VarlistTreeWidget::VarlistTreeWidgetRoot(r.list, 0, r.name, true);
    }
    // With nothing to show no dialog will use the lists, so they are dropped at once.
    if (roots.isEmpty()) {
        older.owned.clear();
        rsError(this, QStringLiteral("Der gewünschte VezavePtr existiert in diesem Fall nicht."), false,
                QStringLiteral("Fehler"), 0x2000);
        return;
    }
    QWidget* parent = rsCommonApplication::instance() && rsCommonApplication::instance()->commonMainWidget()
                          ? rsCommonApplication::instance()->commonMainWidget()
                          : this;
    older.dialog = new VarlistHtmlDlg(roots, parent, false);
    // show() returns immediately, which is why the lists live in the static holder and not in this
    // function.
    older.dialog->show();
}
