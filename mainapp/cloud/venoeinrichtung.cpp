// The set-up assistants of the maker's services, the case-backup restore, and the hint about
// pending retrievals of pre-filled tax data after a case was loaded or taken over.
#include "mainapp/rsdromainwindow.h"
#include "qorservices512/selectionmessage.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/boxEinrichtung/boxeinrichtungwizard.h"
#include "services/finance/financeEinrichtung/bankingeinrichtungwizard.h"
#include "services/finance/financeEinrichtung/kontoeinrichtungdialog.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/rsoptionui.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "kcore20/text/zdate.h"
#include "kgui20/wizards/einrichtungsassistenten.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "qorservices512/dialoghelper.h"
#include <QApplication>

void rsDroMainWindow::startKXAEinrichtung() { ::startKXAEinrichtung(this, KXAEinrichtungStart); }

void rsDroMainWindow::startAbrufEinrichtung() { ::startAbrufEinrichtung(this); }

void rsDroMainWindow::startBankingEinrichtung(bool p_checkimport)
{
    int type = int(BankingEinrichtungWizardType::Einrichtung);
    if (p_checkimport) {
        auto* p = dynamic_cast<QOR::OrvikBankingPlugin*>(
            QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik));
        if (p && p->getVisibleAccounts())
            type = int(BankingEinrichtungWizardType::Import);
    }
    ::startBankingEinrichtung(QorServices::DialogHelper::getDialogParent(), type);
}

void rsDroMainWindow::startBankingEinrichtung2() { ::startKontoEinrichtung(QorServices::DialogHelper::getDialogParent()); }

void rsDroMainWindow::startBoxEinrichtung() { ::startBoxEinrichtung(QorServices::DialogHelper::getDialogParent()); }

void rsDroMainWindow::startQorRestoreBackupAssistent(QString& fallpfad)
{
    qorRestoreBackupAssistent::start(QApplication::activeModalWidget(), 999999, fallpfad);
}

namespace {
const char* const kLastHint = "LetztesOrvikAbrufDatum";

// The day of the last hint for this case; the bad date when none was given.
zDate lastHintDay()
{
    return zDate::fromString(rsOptionsGlobal::getInstance()->getOptionString(QString::fromLatin1(kLastHint),
                                                                             QStringLiteral("FileProperties")));
}

bool hintDue()
{
    const zDate last = lastHintDay();
    return last.isBad() || last < zDate::today();
}

void setHintDayToday()
{
    rsOptionsGlobal::getInstance()->updateOptionData(QString::fromLatin1(kLastHint), QStringLiteral("FileProperties"),
                                                     zDate::today().toString());
}
} // namespace

void rsDroMainWindow::startOrvikAbrufAutomatic()
{
    setProperty("orvik:Abruf-newbelege", false);
    if (!rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"))
        || !QOR::Project::isModiActive(QOR::Project::EST_MODUL))
        return;

    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (cloud->isLoggedIn()) {
        cloud->checkAutomatikStatus();
        const bool ribbon = rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"));
        if (rsOptionsGlobal::isComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"))) {
            if (ribbon && rsRibbonToolbarView::getInstance())
                rsRibbonToolbarView::getInstance()->updateView();
        } else if (ribbon && getRibbonWidget()) {
            updateRibbon();
        }
        rsMainWidgetFactory::reloadHelpPage(true);
    }

    QOR::UserGlobalId user;
    QString text;
    rsZuzudiDozarUtils::AbrufStatus status = rsZuzudiDozarUtils::AbrufKeiner;
    rsZuzudiDozarUtils::PersonenStatusListe persons;
    rsZuzudiDozarUtils::loadAbrufStatus(user, text, status, persons, QString());
    const QDate today = zDate::today().toQDate();
    bool dated = false;
    for (auto& p : persons)
        if (!p.second.datum.isValid()) {
            p.second.datum = today;
            dated = true;
        }
    if (dated)
        rsZuzudiDozarUtils::saveAbrufStatus(user, text, status, persons);

    if (status == rsZuzudiDozarUtils::AbrufAktiv) {
        if (rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("ElsterAbrufStart"), QStringLiteral("Printer")) == 1
            && hintDue()) {
            setHintDayToday();
            setProperty("orvik:Abruf-newbelege", true);
        }
        return;
    }
    if (status != rsZuzudiDozarUtils::AbrufBeantragt)
        return;

    bool pending = false;
    for (const auto& p : persons)
        if (p.second.status != QLatin1String("genehmigt") && p.second.datum.isValid() && p.second.datum.daysTo(today) < 92)
            pending = true;
    if (!pending || !hintDue())
        return;
    setHintDayToday();

    std::unique_ptr<rsOptionUI> option =
        rsOptionUI::getOptionUI(QStringLiteral("FreischaltcodeHinweis"), QStringLiteral("FileProperties"));
    if (!option || option->dontAskAgain())
        return;

    enum Choices { Freischaltcodes = 0, Weiter = 1 };
    const QSize icon(24, 24);
    QorServices::SelectionMessage<Choices> box(
        this, option->getTitle(), option->getQuestion(), QString(),
        {{Freischaltcodes, QStringLiteral("ICON_ORVIK_ABRUF"), icon,
          QStringLiteral("Freischaltcodes eingeben oder Orvik-Abruf bearbeiten"), QString(), QString()},
         {Weiter, QStringLiteral("ICON_VOR"), icon, QStringLiteral("Weiter (Freischaltcodes liegen noch nicht vor)"),
          QString(), QString()}},
        0, QString());
    box.setCheckBoxVisible(true);
    box.setCheckBoxText(QorServices::SelectionMessageDetails::replaceMacro(option->getCheckText()));
    box.exec();
    if (box.checkBoxIsChecked()) {
        option->setDontAskAgain(true);
        option->store();
    }
    if (box.choice && *box.choice == Freischaltcodes)
        QMetaObject::invokeMethod(this, "startAbrufEinrichtung", Qt::QueuedConnection);
}
