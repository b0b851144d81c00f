// Filing through the dispatch service (KXA): whether it is possible, filing again after a
// notice, the start of a dispatch and its advertisement.
#include <QTimer>
#include "mainapp/rsdromainwindow.h"
#include "qorservices512/selectionmessage.h"
#include "kcore20/elster/abgabecontainer.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/resources/rstranslate.h"
#include "kcore20/data/vezave.h"
#include "kcore20/text/zdate.h"
#include "kgui20/documents/patternletter.h"
#include "kgui20/elster/qorkxa.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/elster/abgabechoicecore.h"
#include "kgui20/elster/belegenachreichenwizarddata.h"
#include "kgui20/elster/elstererrorzeile.h"
#include "kgui20/elster/qorabgabechoicedialog.h"
#include "kgui20/elster/qorelstertaxgui.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/elster/rselstercheckoptions.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/messagehinweis.h"
#include "qorservices512/waitcursor.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include <QDesktopServices>
#include <QUrl>

namespace {
QorServices::BesitzerType ownerByEnding(const QString& text)
{
    const QString t = text.toLower();
    if (t.endsWith(QLatin1String("person0")))
        return QorServices::BesitzerStpfl;
    if (t.endsWith(QLatin1String("person1")))
        return QorServices::BesitzerEhegatte;
    return QorServices::BesitzerBeide;
}

// The person text of the pending checks: ".person1" the spouse, ".person0" the taxpayer, any
// other text the fallback.
QorServices::BesitzerType ownerExact(const QString& text, QorServices::BesitzerType fallback)
{
    const QString t = text.toLower();
    if (t == QLatin1String(".person1"))
        return QorServices::BesitzerEhegatte;
    if (t == QLatin1String(".person0"))
        return QorServices::BesitzerStpfl;
    return fallback;
}

// A result of 1 is the service's refusal: the error line of the check's internal number.
void showRefusal(QWidget* parent, int number, int processKind)
{
    const ElsterErrorZeile line = ElsterErrorZeile::fromInternalError(number, ElsterErrorSourceInfo(processKind),
                                                                      rsElsterCheckOptions::getDefaultValuesFromOtherData(false));
    qorMessageHinweis(parent, line.getText(), false, line.getTitleText());
}

// Logged in to the cloud account after offering the login when needed.
bool cloudLoginFor(QWidget* main)
{
    rsCloudLoginDialog::showIfNeed(main, 0);
    return rsCloudAccessManager::getInstance()->isLoggedIn();
}

// Runs the link of a filing method's choice element 5 for the owner.
void runChoiceLink(QorServices::BesitzerType owner, int method)
{
    const QString link = rs_replaceMacroText(
        QOR::AbgabeChoiceCore::instance()->getAbgabeChoiceElement(owner, QOR::AbgabeChoiceCore::Command, method, false));
    rsLinkAction::getSingleInstanz()->doLinkAction(link);
}

// A first name of the case as plain data (never expanded); the box texts escape it.
QString firstName(const char* path)
{
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    return v ? v->value(QString::fromLatin1(path)).getText() : QString();
}
} // namespace

bool rsDroMainWindow::checkKXAPossible(QorServices::BesitzerType owner)
{
    bool f1 = false, f2 = false, f3 = false, f4 = false, f5 = false;
    if (qor_isKXAPossible(owner, f1, f2, f3, f4, f5))
        return true;
    QString text;
    if (f4)
        text = QStringLiteral("<p>Bei dieser Steuererklärung hat ein Angehöriger eines steuerberatenden Berufes mitgewirkt. "
                              "Der $TR(ORVIKVERSAND) steht deshalb nicht zur Verfügung.</p>");
    else if (f5)
        text = QStringLiteral("<p>In dieser Steuererklärung sind Angaben zu einer Photovoltaik-Anlage oder einem "
                              "Blockheizkraftwerk enthalten. Die Erklärung kann deshalb nicht über den $TR(ORVIKVERSAND) "
                              "verschickt werden.</p>");
    else
        text = QStringLiteral("<p>In dieser Steuererklärung sind Angaben zur Umsatzsteuer enthalten. Die Erklärung kann "
                              "deshalb nicht über den $TR(ORVIKVERSAND) verschickt werden. </p>");
    text += QStringLiteral("<p>Bitte verwenden Sie Ihr persönliches ELSTER-Zertifikat.</p><p>Noch kein Zertifikat? "
                           "<a href=\"$TR(WORKSHOP_ELSTERZERTIFIKAT)\">So beantragen Sie es.</a>");
    const int choice = QorServices::SelectionMessage<int>::exec(
        this, QStringLiteral("$TR(ORVIKVERSAND)"), text, QString(),
        {{1, QStringLiteral("ICON_ELSTER"), QSize(24, 24), QStringLiteral("Steuererklärung per ELSTER versenden")}}, 2,
        QString());
    if (choice == 1) {
        if (owner == QorServices::BesitzerBeide)
            rsMainWidgetFactory::openDialogByDlgPath(QStringLiteral("VEZAVE[M]\\Y500"));
        else if (owner == QorServices::BesitzerStpfl)
            rsMainWidgetFactory::openDialogByDlgPath(QStringLiteral("VEZAVE[M]\\Y501"));
        else if (owner == QorServices::BesitzerEhegatte)
            rsMainWidgetFactory::openDialogByDlgPath(QStringLiteral("VEZAVE[M]\\Y502"));
    }
    return false;
}

bool rsDroMainWindow::checkAbgabeNachBescheid(QorServices::BesitzerType owner)
{
    const qorAbgabeDaten last = AbgabeContainer().getLastAbgabe(
        QList<qorAbgabeDaten::Vorgangstyp>{qorAbgabeDaten::ElsterAbgabe, qorAbgabeDaten::ElsterAbgabeKXA}, owner);
    if (last.isEmpty())
        return true;
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!v || !v->existBescheid(owner))
        return true;
    const bool spouse = owner == QorServices::BesitzerEhegatte;
    Losst_* losst = v->Losst();
    ElsterBDSListe_* list = losst ? losst->getListe(spouse ? 1 : 0) : nullptr;
    if (!list || list->GetAktuellerBescheidNr() < 0)
        return true;
    ElsterBDS* notice = list->GetAktuellerBescheid();
    if (!notice || notice->isEmpty())
        return true;

    const QDate end = QOR::global::BescheidFristablauf(notice->getBescheiddatum().toQDate(),
                                                       QOR::global::GetGlobal()->GetBundesland(spouse));
    const bool within = !(zDate::today().toQDate() > end);
    enum Choices { Alternative = 0, Dennoch = 1 };
    const QSize icon(24, 24);
    const QString intro = QStringLiteral(
        "Sie haben bereits einen Steuerbescheid für diese Steuererklärung erhalten. Jetzt möchten Sie die Steuererklärung "
        "erneut abgeben. Das könnte zu Nachfragen vom Finanzamt führen.<br/><br/>");
    const QString text =
        intro
        + (within ? QStringLiteral("Wenn Sie Änderungen an der Steuererklärung vornehmen müssen, so empfehlen wir das als Brief, "
                                   "E-Mail oder als Einspruch zu tun.<br/><br/>Wie möchten Sie fortfahren?")
                  : QStringLiteral("Wenn Sie Änderungen an der Steuererklärung vornehmen müssen, empfehlen wir einen "
                                   "Änderungsantrag beim Finanzamt zu stellen. Für die häufigsten Gründe haben wir "
                                   "Musterschreiben vorbereitet.<br/><br/>Wie möchten Sie fortfahren?"));
    QorServices::SelectionMessage<Choices> box(
        this, QStringLiteral("Steuererklärung erneut abgeben?"), text, QString(),
        {within ? QOR::ButtonBase<Choices>(Alternative, QStringLiteral("ICON_EINSPRUCH"), icon,
                                           QStringLiteral("Steuerbescheid prüfen und einen Einspruch einlegen"))
                : QOR::ButtonBase<Choices>(Alternative, QStringLiteral("ICON_MUSTERSCHREIBEN"), icon,
                                           QStringLiteral("Musterschreiben anzeigen")),
         QOR::ButtonBase<Choices>(Dennoch, QStringLiteral("ICON_PFEIL_RECHTS"), icon,
                                  QStringLiteral("Steuererklärung dennoch versenden"))},
        2, QString());
    box.exec();
    if (!box.choice)
        return false;
    if (*box.choice == Dennoch)
        return true;
    if (within)
        // The check of the notice, with its objection; after the filing wizard has given up.
        QTimer::singleShot(0, this, [this, owner] { startWizzard(0, QString(), owner); });
    else
        QOR::PatternLetter::call(QStringLiteral("3"), 1, QString());
    return false;
}

void rsDroMainWindow::startKXA(QString p_person)
{
    const QorServices::BesitzerType owner = ownerByEnding(p_person);
    bool f1 = false, f2 = false, f3 = false, f4 = false, f5 = false;
    const bool possible = qor_isKXAPossible(owner, f1, f2, f3, f4, f5);
    const QString path = owner == QorServices::BesitzerBeide  ? QStringLiteral("VEZAVE[M]\\Y800")
                         : owner == QorServices::BesitzerStpfl ? QStringLiteral("VEZAVE[M]\\Y801")
                                                               : QStringLiteral("VEZAVE[M]\\Y802");
    if (!possible) {
        if (checkKXAPossible(owner) && rsMainWidgetFactory::getMainWidgetFactory())
            rsMainWidgetFactory::openDialogByDlgPath(path);
        return;
    }
    const bool spouseMissing =
        rs_execute(QStringLiteral("isEdit(Aa_[M]\\Aa0006_) && get(Aa_[M]\\Aa0006_\\aa6_IdentifikationsnummerOhneFormatierungString)==\"\"")) != 0;
    const bool ownMissing =
        rs_execute(QStringLiteral("get(Aa_[M]\\Aa0001_\\aa1_IdentifikationsnummerOhneFormatierungString)==\"\"")) != 0;
    const bool needOwn = owner != QorServices::BesitzerEhegatte;
    const bool needSpouse = owner != QorServices::BesitzerStpfl;
    if ((!needOwn || !ownMissing) && (!needSpouse || !spouseMissing)) {
        openDialog(path);
        return;
    }

    // The names are the case's data: fetched once as plain values, then escaped and protected,
    // so the box's own expansion neither reads them as markup nor as macros.
    const QString own = firstName("Aa_[M]\\Aa0001_\\aa1_Vorname");
    const QString spouse = firstName("Aa_[M]\\Aa0006_\\aa6_Vorname");
    const QString ownHtml = rs_macroDataText(own, RepFormatHtml);
    const QString spouseHtml = rs_macroDataText(spouse, RepFormatHtml);
    const QString ownPlain = rs_protectMacroData(own);
    const QString spousePlain = rs_protectMacroData(spouse);
    const QSize icon(24, 24);
    bool notFilled = false;
    QVector<QOR::ButtonBase<int>> buttons;
    if (needOwn && ownMissing) {
        notFilled = notFilled || own.isEmpty();
        buttons << QOR::ButtonBase<int>(0, QStringLiteral("ICON_MANN"), icon,
                                        own.isEmpty() ? QStringLiteral("Persönliche Daten eintragen")
                                                      : QStringLiteral("Steuer-Identifikationsnummer in den persönlichen Daten von ")
                                                            + ownPlain + QStringLiteral(" nachtragen"));
    }
    if (needSpouse && spouseMissing) {
        notFilled = notFilled || spouse.isEmpty();
        buttons << QOR::ButtonBase<int>(1, QStringLiteral("ICON_FRAU"), icon,
                                        spouse.isEmpty() ? QStringLiteral("Persönliche Daten $des_EHEPARTNERS eintragen")
                                                         : QStringLiteral("Steuer-Identifikationsnummer in den persönlichen Daten von ")
                                                               + spousePlain + QStringLiteral(" nachtragen"));
    }
    if (!notFilled) {
        buttons << QOR::ButtonBase<int>(2, QStringLiteral("ICON_ELSTER"), icon, QStringLiteral("Die Steuererklärung per ELSTER versenden"));
        buttons << QOR::ButtonBase<int>(3, QStringLiteral("ICON_DRUCK"), icon, QStringLiteral("Die Formulare drucken"));
    }

    const QString e = QStringLiteral(
        "<br/><br/>Die steuerliche Identifikationsnummer ist eine Nummer, die für jeden Bürger vom Bundeszentralamt für "
        "Steuern vergeben wird. Sie finden die Steuer-Identifikationsnummer zum Beispiel auf der Lohnsteuerbescheinigung "
        "oder dem letzten Einkommensteuerbescheid.<br/><br/>");
    QString text;
    if (notFilled) {
        text = QStringLiteral("Der $TR(ORVIKVERSAND) ist nur möglich, wenn die persönlichen Daten ausgefüllt sind und dort "
                              "die Steuer-Identifikationsnummer eingetragen ist.");
    } else {
        text = QStringLiteral("Der $TR(ORVIKVERSAND) ist nur möglich, wenn in den persönlichen Daten die "
                              "Steuer-Identifikationsnummer eingetragen ist.<br/>Für ");
        const bool both = owner == QorServices::BesitzerBeide && ownMissing && spouseMissing;
        if (both)
            text += ownHtml + QStringLiteral(" und ") + spouseHtml + QStringLiteral(" sind aber keine Steuer-Identifikationsnummern erfasst.")
                    + e + QStringLiteral("Wenn ") + ownHtml + QStringLiteral(" oder ") + spouseHtml
                    + QStringLiteral(" keine Steuer-Identifikationsnummern haben, ");
        else if (needOwn && ownMissing)
            text += ownHtml + QStringLiteral(" ist aber keine Steuer-Identifikationsnummer erfasst.") + e + QStringLiteral("Wenn ")
                    + ownHtml + QStringLiteral(" keine Steuer-Identifikationsnummer hat, ");
        else
            text += QStringLiteral("$EHEPARTNER ist aber keine Steuer-Identifikationsnummer erfasst.") + e + QStringLiteral("Wenn ")
                    + spouseHtml + QStringLiteral(" keine Steuer-Identifikationsnummer hat, ");
        text += QStringLiteral("wählen Sie bitte eine andere Abgabe-Möglichkeit.<br/><br/>Was möchten Sie tun?");
    }

    QorServices::SelectionMessage<int> box(this, QStringLiteral("$TR(ORVIKVERSAND) nicht möglich"), text, QString(), buttons, 2,
                                           QStringLiteral("est/aa0001_identifikationsnummer.html"));
    box.setHelpButtonDynamicText(QStringLiteral("Was ist die Steuer-Identifikationsnummer?"));
    box.exec();
    switch (box.choice) {
    case 0:
        openDialog(QStringLiteral("AA[M]\\AA0001"));
        break;
    case 1:
        openDialog(QStringLiteral("AA[M]\\AA0006"));
        break;
    case 2:
        openDialog(QStringLiteral("VEZAVE[M]\\Y500"));
        break;
    case 3:
        openDialog(QStringLiteral("VEZAVE[M]\\Y400"));
        break;
    default:
        break;
    }
}

void rsDroMainWindow::showKXAWerbung()
{
    const int result = QorServices::SelectionMessage<void>::exec(
        this, QStringLiteral("$TR(ORVIKVERSAND) - Bald verfügbar!"),
        QStringLiteral("<p>$TR(ORVIKVERSAND_FARBIG) - Die bequemste Art, Ihre Steuererklärung papierlos abzugeben.  Senden "
                       "Sie Ihre Erklärung einfach über Ihr Zelm-Konto an das Finanzamt.</p>"
                       "<p>Diese neue Funktion steht nach einem Update Ende Januar $PRJYEAR() für Sie bereit.</p>"
                       "<p>Sie haben den $TR(ORVIKVERSAND_FARBIG) noch nicht eingerichtet?<br/> Nutzen Sie die Wartezeit: "
                       "Aktivieren Sie den $TR(ORVIKVERSAND_FARBIG) schon jetzt für Ihr Zelm-Konto.</p>"),
        {QOR::ButtonBase<void>(QStringLiteral("ICON_KXASEND"), QSize(24, 24),
                               QStringLiteral("$TR(ORVIKVERSAND_FARBIG) jetzt kostenlos aktivieren"))},
        1, QString());
    if (result != 0)
        return;
    const QUrl url(rs_translate(QStringLiteral("GOLINK_KXAWERBUNG")), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only web addresses are opened.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}

void rsDroMainWindow::checkKXAPending(QString p_person)
{
    const QorServices::BesitzerType owner = ownerExact(p_person, QorServices::BesitzerStpfl);
    if (!cloudLoginFor(this))
        return;
    qorKXATaxGui gui(this, QString());
    if (gui.kxaGetSendResult(owner, rsCloudAccessManager::getInstance()->accountId(), true) == qorKXATaxGui::Abgelehnt)
        showRefusal(this, -9977, 1);
}

void rsDroMainWindow::checkKXAEinspruchPending(QString p_person)
{
    const QorServices::BesitzerType owner = ownerExact(p_person, QorServices::BesitzerStpfl);
    if (!cloudLoginFor(this))
        return;
    qorKXATaxGui gui(this, QString());
    QOR::BescheidpruefungWizardData data{QString()};
    data.setBesitzer(owner);
    const qorKXAEinspruchData record = data.getKXAEinspruchData(nullptr);
    if (gui.kxaGetEinspruchResult(record, owner, rsCloudAccessManager::getInstance()->accountId(), true) == qorKXATaxGui::Abgelehnt)
        showRefusal(this, -9978, 6);
}

void rsDroMainWindow::checkKXABelegnachreichungPending(QString p_person)
{
    QorServices::WaitCursor wait;
    const QorServices::BesitzerType owner = ownerExact(p_person, QorServices::BesitzerBeide);
    if (!cloudLoginFor(this))
        return;
    qorKXATaxGui gui(this, QString());
    QOR::BelegeNachreichenWizardDataGui data{QString()};
    data.setBesitzer(owner);
    data.exportAnlagen();
    const QOR::DocumentItemDataContainer box = data.getBelegeFromOrvikBox();
    const QOR::DocumentItemDataContainerReference selection = QOR::DocumentItemDataContainerReference::readFromOption(1, owner);
    QOR::DocumentItemDataContainer localFiles;
    for (const QOR::DocumentItemDataContainerReference::Entry& e : selection.entries)
        if (e.kind == QOR::DocumentItemData::LokaleDatei)
            localFiles.items << QOR::LocalFileItemData(e.id);
    const QOR::DocumentItemDataContainer selected =
        QOR::DocumentItemDataContainer::fromReference(selection, data.anlageItemDataList(), box, localFiles);
    data.setSelectedDocuments(selected);
    data.buildBegleitschreiben();
    data.convertSelectedDocuments();
    data.addBegleitschreibenToSelectedDocuments();
    const qorKXABelegnachreichungData record = data.getKXABelegnachreichungData(nullptr);
    const int result =
        gui.kxaGetBelegnachreichungResult(record, owner, rsCloudAccessManager::getInstance()->accountId(), true);
    if (result == qorKXATaxGui::Abgelehnt) {
        showRefusal(this, -9941, 7);
        return;
    }
    if (result == qorKXATaxGui::Angenommen)
        data.clearSelectedDocumentsOption();
    rsMainWidgetFactory::reloadHelpPage(true);
}

void rsDroMainWindow::showKXANichtMoeglich(QString p_person)
{
    const QorServices::BesitzerType owner = ownerByEnding(p_person);
    const QList<QOR::AbgabeChoiceCore::AbgabeValueType> allowed = QOR::AbgabeChoiceCore::instance()->getAllowedAbgaben(owner);
    QOR::UserGlobalId account;
    QString text1;
    QString text2;
    rsZuzudiDozarUtils::loadKXAStatus(account, text1, text2);
    // The two electronic methods need the readiness check of the dispatch.
    if (!text2.isEmpty()
        || (!allowed.contains(QOR::AbgabeChoiceCore::KXA) && !allowed.contains(QOR::AbgabeChoiceCore::ElsterZertifikat))) {
        showElsterNichtMoeglich();
        return;
    }
    showAbgabeNochNichtMoeglich(true);
}

void rsDroMainWindow::showAbgabeChoiceDialog(QString ownerText)
{
    const QorServices::BesitzerType owner = QorServices::Besitzer::fromString(ownerText, 0);
    const bool adviser =
        rs_execute(QStringLiteral("isAngehoerigerVezaveberatenderBerufe(%1)").arg(QorServices::Besitzer::toString(owner))) != 0;
    QOR::AbgabeChoiceCore* core = QOR::AbgabeChoiceCore::instance();
    const QList<QOR::AbgabeChoiceCore::AbgabeValueType> allowed = core->getAllowedAbgaben(owner);
    QOR::AbgabeChoiceDialog dialog(QStringLiteral("Wie möchten Sie die Steuererklärung abgeben?"), core->getAvailableAbgaben(),
                                   allowed, core->getActualAbgabe(owner), adviser, -1, this);
    {
        QorServices::DarkenWidgetRAII darken(this);
        dialog.exec();
    }
    const QOR::AbgabeChoiceCore::AbgabeValueType chosen = dialog.getAbgabeChosen();
    if (chosen == QOR::AbgabeChoiceCore::Keine)
        return;
    if (allowed.contains(chosen)) {
        core->setManualChoice(owner, chosen);
        rsMainWidgetFactory::reloadHelpPage(true);
    }
    runChoiceLink(owner, chosen);
}

void rsDroMainWindow::switchToOrvikVersand(QString ownerText)
{
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("FromSwitchToOrvikVersand"), QStringLiteral("Private"), 1);
    const QorServices::BesitzerType owner = QorServices::Besitzer::fromString(ownerText, 0);
    QOR::AbgabeChoiceCore::instance()->setManualChoice(owner, QOR::AbgabeChoiceCore::KXA);
    runChoiceLink(owner, QOR::AbgabeChoiceCore::KXA);
}
