// The association portal actions of the main window: member data from and to the portal, and the
// membership-fee base as a one-page document in the form preview.
#include "mainapp/rsdromainwindow.h"
#include "vezave/ovlwebportal.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/tellumarpersoninfo.h"
#include "kcore20/data/vezave.h"
#include "kcore20/text/zdate.h"
#include "kcore20/text/zprintstring.h"
#include "kgui20/dataview/anlage.h"
#include "kgui20/dataview/formviewer.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/messagehinweis.h"
#include <QApplication>

namespace {
// After an exchange the topmost dialog gets the focus back on its button 900.
void focusTopDialog()
{
    Verwaltung* stack = GetFensterStack(1);
    zWinDialog* top = stack ? stack->GetTop() : nullptr;
    if (top)
        top->setFocusTo(rs_getWidget(top->getButtonParent(), 900, false), Qt::OtherFocusReason);
}

QString amountText(const EuroType& amount) { return amount.getText(2, 0x4C); }
} // namespace

void rsDroMainWindow::importOVLWebPortal()
{
    OvlWebPortal portal;
    portal.importFromOvlWebPortal();
    focusTopDialog();
}

void rsDroMainWindow::exportOVLWebPortal()
{
    OvlWebPortal portal;
    portal.exportToOvlWebPortal();
    focusTopDialog();
}

void rsDroMainWindow::bmgOVLWebPortal()
{
    OvlWebPortal portal;
    bool flag = false;
    QList<BmgItem> items;
    const EuroType total = portal.berechneBMG(flag, items);
    if (items.isEmpty()) {
        qorMessageHinweis(this,
                          QStringLiteral("In der Datei existieren keine relevanten Daten für die Berechnung der "
                                         "Bemessungsgrundlage."),
                          false, QStringLiteral("Hinweis"));
        return;
    }
    const QString title = QStringLiteral("Bemessungsgrundlage für %1").arg(2020);

    zPrintString text;
    text.doctitle(title, 1);
    text += QStringLiteral("\\header {");
    text.resetPar();
    text.setTab(2, 0);
    text.setTab(40, 0);
    text.setTab(170, 1);
    text.setFont(16, 0);
    text.append(QStringLiteral("Datum: ") + zDate::today().toQDate().toString(QStringLiteral("dd.MM.yyyy")));
    text.tab(3);
    text.lf();
    text.lf();
    text.setFont(16, 0);
    text.starthline(1);
    text.tab(3);
    text.endline(1, QPoint(-1, -1));
    text.lf();
    text += QStringLiteral("}");
    text.setFont(16, 0);

    const QStringList person = TellumarPersonInfo(GetVezavePtrGlobal(ProjektIndex::activeIndex()))
                                   .getPersonInfo(TellumarPersonInfo::Vezavepflichtiger);
    text.resetPar();
    text.setTab(40, 0);
    text.setTab(170, 1);
    text.bold(true);
    text.append(QStringLiteral("Mitglied: "));
    text.bold(false);
    text.tab(1);
    text.append(StringHelper::StringKommaString(person.value(3), person.value(2), QStringLiteral(" ")));
    text.lf();
    text.bold(true);
    text.append(QStringLiteral("Mitgliedsnummer: "));
    text.bold(false);
    text.tab(1);
    text.append(person.value(24));
    text.lf();
    text.lf();

    const QColor dark(180, 180, 180, 255);
    const QColor light(230, 230, 230, 255);
    psTable table(QStringLiteral("L40,L90,R40"), 15, 0, 1, 3);
    psRow head(QStringLiteral("L170"), dark, 2, 1, QColor(), 0);
    head << title;
    table.appendHeader(head);
    for (int i = 0; i < items.size(); ++i) {
        // The first item row and every second one after it are striped.
        psRow row(QStringLiteral("L40,L90,R40"), i % 2 == 0 ? light : QColor(), 0, 0, QColor(), 0);
        row << items.at(i).anlage() << items.at(i).bezeichnung() << amountText(items.at(i).betrag());
        table.append(row);
    }
    psRow sum(QStringLiteral("L130,R40"), dark, 1, 1, QColor(), 0);
    sum << QStringLiteral("Bemessungsgrundlage:") << amountText(total);
    table.append(sum);
    table.toPrintString(text);

    auto* page = new Anlage(nullptr, 0, nullptr, 0);
    page->besitzer = 3;
    page->setTitel(0, title);
    page->setString(text);
    declSlist<Identifikator> pageList;
    pageList.append(*page);

    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("GlobalPrintJobName"),
                                                                  QStringLiteral("Printer"), title);
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("UseNewPrintViewer"), QString())) {
        page->rebuildAnlagen();
        QOR::FormViewer::showGenericPreview(QApplication::activeModalWidget(), title, QList<Anlage>{*page}, 2, true, true,
                                            nullptr, 0);
    } else {
        auto* preview = new rsFormularPreview(QApplication::activeModalWidget(), nullptr, nullptr, 18, false);
        preview->setWindowTitle(title);
        preview->getFormularApp()->setProperty("isPrintPreview", false);
        preview->setPages(QList<Anlage>{*page});
        preview->getTreeBox()->selection(-3, true);
        QorServices::DarkenWidgetRAII shade(this);
        if (preview->isMinimized())
            preview->showNormal();
        else
            preview->show();
    }
    pageList.clear();
    delete page;   // the previews keep their own copies
}
