// Named actions that dialogs and HTML texts hand to the main window ("slot:///main/specialAction(...)").
#include "kgui20/wizards/abrufeinrichtung.h"
#include "qorservices512/darkenwidgetraii.h"
#include "kimp20/bank001.h"
#include "qorservices512/messagehinweis.h"
#include "kkont20/reb001.h"
#include "kimp20/rebcsvimport.h"
#include "kgui20/documents/basedocx.h"
#include "kgui20/documents/patternletter.h"
#include "kgui20/dataview/formularapp.h"
#include "kkont20/kontframework.h"
#include "mainapp/filter/filterdlg.h"
#include "mainapp/findwidgetbyname.h"
#include "mainapp/rsdromainwindow.h"
#include "qorservices512/selectionmessage.h"
#include "services/tacho/gui/tachoflyout.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/elster/qorastlogindata.h"
#include "kgui20/wizards/qorbelegabrufassistent.h"
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "kkont20/kontoglobal.h"
#include "kreli20/zeigevezave.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"
#include <QMetaObject>

namespace {
enum Choices { AbrufService = 0, ElsterAbruf = 1 };

void post(QWidget* window, int id) { QOR::global::PostQtWmCommand(id, 0L, window); }

void openQueued(QObject* window, const QString& path)
{
    QMetaObject::invokeMethod(window, "openDialog", Qt::QueuedConnection, Q_ARG(QString, path));
}

void openNow(const QString& path)
{
    if (rsMainWidgetFactory::getMainWidgetFactory())
        rsMainWidgetFactory::openDialogByDlgPath(path);
}

QObject* formView()
{
    rsMainWidgetFactory* f = rsMainWidgetFactory::getMainWidgetFactory();
    return f ? f->getFormularApp() : nullptr;
}

void orderModeThen(int order, const QString& path)
{
    if (rsNaviView* navi = rs_getNaviView())
        navi->setOrderModeById(order);
    if (!formView())
        openNow(path);
}

// Closes a running receipt-retrieval assistant; true when one was closed.
bool closeRetrievalAssistant()
{
    auto* assistant = findWidgetByName<qorBelegabrufAssistent>(QStringLiteral("qorBelegabrufAssistent"),
                                                                 Qt::FindChildrenRecursively);
    if (!assistant)
        return false;
    assistant->canCloseDialog();
    assistant->closeDialog(0);
    return true;
}
} // namespace

bool rsDroMainWindow::themeFilterGate()
{
    bool goOn = true;
    const ProjektIndex active = ProjektIndex::activeIndex();
    Protokoll_* protocol = active.GetProtokoll();
    if (rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("Themefilter"), QString())
        && QOR::Project::isModiActive(QOR::Project::EST_MODUL) && protocol && !protocol->isThemefilterCalled(2020, nullptr)) {
        if (filterDlg(this, goOn, false))
            emit filterChanged();
    }
    return goOn;
}

QWidget* rsDroMainWindow::asParentWidget() { return this; }

void rsDroMainWindow::slot_showFirstPlausi()
{
    Verwaltung* stack = GetFensterStack(1);
    if (zWinDialog* top = stack ? stack->GetTop() : nullptr)
        top->slot_showFirstPlausi(false);
}

void rsDroMainWindow::specialAction(const QString& action)
{
    rsCommonMainWindow::specialAction(action);
    const QString a = action.toLower();
    const QString lastDlg = QStringLiteral("LASTDLG");
    const QString firstDialog = QStringLiteral("AA[M]\\AA0001");

    if (a == QLatin1String("gotolastform")) {
        if (QObject* form = formView())
            if (auto* w = qobject_cast<QWidget*>(form); w && !w->isVisible())
                rsMainWidgetFactory::getMainWidgetFactory()->showWidget(form);
    } else if (a == QLatin1String("switch2spandlastdlg")) {
        orderModeThen(2, lastDlg);
    } else if (a == QLatin1String("switch2sbandlastdlg")) {
        orderModeThen(1, lastDlg);
    } else if (a == QLatin1String("switch2form") || a == QLatin1String("switch2formandstart")) {
        post(this, 3019);
    } else if (a == QLatin1String("switch2interviewandlastdlg")) {
        post(this, 1412);
        openQueued(this, lastDlg);
    } else if (a == QLatin1String("bearbeitungstarten")) {
        if (!themeFilterGate())
            return;
        QString path = firstDialog;
        if (QOR::Project::isModiActive(0x8))
            path = QStringLiteral("GEF_AA[M]\\GEF0001");
        else if (QOR::Project::isModiActive(0x20180))
            path = QStringLiteral("KONT[M]\\STAMM001");
        else if (QOR::Project::isModiActive(0x100000))
            path = QStringLiteral("ZMM_PRIVAT[M]\\ZMM0001(16)");
        else if (QOR::Project::isModiActive(0x80000))
            path = QStringLiteral("ZMZ[M]\\ZMZ0001[0]");
        openQueued(this, path);
    } else if (a == QLatin1String("bearbeitungfortsetzen")) {
        openQueued(this, lastDlg);
    } else if (a == QLatin1String("interviewstarten")) {
        post(this, 1412);
    } else if (a == QLatin1String("endinterviewandlastdlg")) {
        if (!themeFilterGate())
            return;
        post(this, 1412);
        openQueued(this, firstDialog);
    } else if (a == QLatin1String("endinterviewandoptimize")) {
        post(this, 1412);
        openQueued(this, QStringLiteral("TRICKS[B]"));
    } else if (a == QLatin1String("endinterviewandprint")) {
        post(this, 1412);
        openQueued(this, QStringLiteral("VEZAVE[M]"));
    } else if (a == QLatin1String("switch2sporsbandlastdlg")) {
        if (!rsMainWidgetFactory::getMainWidgetFactory())
            return;
        if (QObject* form = formView())
            QMetaObject::invokeMethod(form, "command", Qt::DirectConnection, Q_ARG(int, 3440));
        openNow(lastDlg);
    } else if (a == QLatin1String("switch2spandstart")) {
        orderModeThen(2, firstDialog);
    } else if (a == QLatin1String("switch2sbandstart")) {
        orderModeThen(1, firstDialog);
    } else if (a == QLatin1String("syncreb001contactswithoutlook")) {
        Reb001::syncContactsWithOutlook(0);
    } else if (a == QLatin1String("syncreb001appointmentswithoutlook")) {
        Reb001::syncAppointmentsWithOutlook();
    } else if (a == QLatin1String("importpelmaraumsaetze")) {
        QString message;
        const bool ok = Bank001::getAllPelmaraUmsaetze(this, message);
        if (!message.isEmpty()) {
            if (ok)
                qorMessageHinweis(this, message, false, QStringLiteral("Hinweis"));
            else
                qorMessageError(this, message, false, QStringLiteral("Fehler"));
        }
        if (ok)
            rs_umsatzUebernahme(0, QString(), false);
    } else if (a == QLatin1String("importrebcsv")) {
        rs_RebCsvimport(0);
    } else if (a == QLatin1String("importrebcsvart")) {
        rs_RebCsvimport(1);
    } else if (a == QLatin1String("exportrebcsvkundenfuerserienbriefe")) {
        qorKundenCsvExportAssi::start(this, 0);
    } else if (a == QLatin1String("openformularjustierung")) {
        if (EPA_* info = EPA(ProjektIndex::activeIndex()))
            if (FormularTypeBase* contents = info->getFInhalt(false))
                contents->openFormularjustierung(this);
    } else if (a == QLatin1String("createbasedocx")) {
        createBaseDocx(this);
    } else if (a == QLatin1String("restorebasedocx")) {
        restoreBaseDocx(this);
    } else if (a == QLatin1String("editbasedocx")) {
        editBaseDocx(this);
    } else if (a == QLatin1String("openpatternletter")) {
        QOR::PatternLetter::call(QString(), 1, QString());
    } else if (a == QLatin1String("importkalvuntumsaetze")) {
        importFromOtherPrograms(1359);
    } else if (a == QLatin1String("saldovortraegeaendern")) {
        if (KontoGlobal::forCase(ProjektIndex::activeIndex()) && KontoGlobal::forCase(ProjektIndex::activeIndex())->isOpen())
            QOR::QorBuchungenGenerator::saldoVortraegeNachtragen(1);
    } else if (a == QLatin1String("rstachoopen")) {
        if (rs_getCommonMainWindow())
            showTachoFlyout(this);
    } else if (a == QLatin1String("rstachomerken") || a == QLatin1String("rstachoverwerfen")) {
        const bool keep = a == QLatin1String("rstachomerken");
        if (keep)
            rs_createGemerkteVezaveberechnung(ProjektIndex::activeIndex());
        else
            rs_deleteGemerkteVezaveberechnung(ProjektIndex::activeIndex());
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("VezavetachoRemember"), QString(), keep ? 1 : 0);
        updateVezaveData();
    } else if (a == QLatin1String("rsplanspielaus")) {
        confirmLeavePlanspielModus(true);
    } else if (a == QLatin1String("rsplanspielan")) {
        post(this, 3020);
    } else if (a == QLatin1String("hidehowtovideo")) {
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("HowtoVideoInNew"), QString(), 0);
        if (rsBackStageWidgetNative* backstage = rsBackStageWidgetNativeObject::instance())
            backstage->refreshPages(0, 4, 0x200);
    } else if (a == QLatin1String("openvasteinrichtung")) {
        openRetrievalSetup();
    } else if (a == QLatin1String("openvastelstereinrichtung")) {
        const bool closed = closeRetrievalAssistant();
        QorServices::DarkenWidgetRAII darken(this);
        VastEinrichtung(QorServices::DialogHelper::getDialogParent(), closed).exec();
    } else if (a == QLatin1String("openastelstereinrichtung")) {
        const bool closed = closeRetrievalAssistant();
        if (qorAstLoginData::isAstActive() && rsCloudLoginDialog::checkCloudApi(QorServices::DialogHelper::getDialogParent(), false)) {
            QorServices::DarkenWidgetRAII darken(this);
            qorAstEinrichtungDialog(QorServices::DialogHelper::getDialogParent(), closed).exec();
        }
    }
}

void rsDroMainWindow::openRetrievalSetup()
{
    QWidget* dialogParent = QorServices::DialogHelper::getDialogParent();
    if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"))) {
        AbrufVerwaltungDialog management(dialogParent);
        {
            QorServices::DarkenWidgetRAII darken(this);
            management.exec();
        }
        if (management.getTarget() == 1)
            QMetaObject::invokeMethod(this, "specialAction", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("openastelstereinrichtung")));
        else if (management.getTarget() == 0)
            QMetaObject::invokeMethod(this, "specialAction", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("openvastelstereinrichtung")));
        return;
    }
    if (!qorAstLoginData::isAstActive()) {
        QorServices::DarkenWidgetRAII darken(this);
        VastEinrichtung(dialogParent, false).exec();
        return;
    }
    using Box = QorServices::SelectionMessage<Choices>;
    const QVector<Box::Button> buttons{
        Box::Button(AbrufService, QStringLiteral("ICON_ZELM"), QSize(24, 24), QStringLiteral("$TR(ORVIKABRUFSERVICE_FARBIG)"),
                    QStringLiteral("Besonders bequem: Die Einrichtung. Mit wenigen Klicks beantragen Sie über die Zelm Data "
                                   "Service GmbH alle nötigen Unterlagen beim Finanzamt. So gelangen Sie ganz einfach an die "
                                   "Bescheinigungen für sich und Ihre Familienmitglieder.<br/><br/>Abruf mit Service: Einmal "
                                   "eingerichtet, informiert Sie der $TR(ORVIKABRUFSERVICE), wenn neue Bescheinigungen beim "
                                   "Finanzamt vorliegen."),
                    QString()),
        Box::Button(ElsterAbruf, QStringLiteral("ICON_ELSTER"), QSize(24, 24),
                    QStringLiteral("<font color=\"$COLOR(COLOR_TEXT_GRAY)\">$TR(ELSTER_PORTAL_NAME)</font> - manuellen "
                                   "Datenabruf einrichten"),
                    QStringLiteral("Für den manuellen Datenabruf müssen Sie ein ELSTER-Zertifikat mit Passwort und Abrufcode "
                                   "beantragen. Danach können Sie auch Ihre Familienmitglieder auf Ihrem ELSTER-Zertifikat "
                                   "freischalten. Allerdings müssen Sie beim manuellen Datenabruf selbst regelmäßig nachschauen, "
                                   "ob neue Bescheinigungen vorliegen.<br/><br/>Unser Assistent hilft Ihnen beim Einrichten."),
                    QString())};
    Box box(asParentWidget(), QStringLiteral("Datenabruf einrichten und verwalten"),
            QStringLiteral("<p>Viele Ihrer beim Finanzamt gespeicherten Daten und Bescheinigungen können Sie mit der "
                           "\"Vorausgefüllten Steuererklärung\" (VaSt) in Ihre Steuererklärung übernehmen. Noch einfacher und "
                           "bequemer geht's mit dem $TR(ORVIKABRUFSERVICE) von Zelm.</p><p><b>Entscheiden Sie sich für einen "
                           "Weg:</b></p>"),
            buttons, 2, QString());
    box.setWindowFilePath(QStringLiteral("tech/elster_vast.html"));
    box.exec();
    if (box.choice == AbrufService) {
        if (rsCloudLoginDialog::checkCloudApi(dialogParent, false)) {
            QorServices::DarkenWidgetRAII darken(this);
            qorAstEinrichtungDialog(dialogParent, false).exec();
        }
    } else if (box.choice == ElsterAbruf) {
        QorServices::DarkenWidgetRAII darken(this);
        VastEinrichtung(dialogParent, false).exec();
    }
}
