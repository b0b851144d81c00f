/*
 * Works out which filing methods an owner may use, keeps the chosen one in the global options and
 * supplies the texts and links that present it. The stored number is checked against the allowed
 * methods at each reading, so a choice that is no longer possible reads as Auswahl while the
 * option itself stays unchanged. getAbgabeChoiceElement builds on this when it is asked for Keine,
 * then takes its answer from a fixed table.
 */
#include "kgui20/elster/abgabechoicecore.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/elster/qorkxa.h"
#include "kcore20/cloud/rscloudaccessmanager.h"

namespace QOR {

namespace {
QString optionKey(QorServices::BesitzerType owner)
{
    // Every owner other than BesitzerEhegatte shares the first key.
    return owner == QorServices::BesitzerEhegatte ? QStringLiteral("AbgabeartEhegatte") : QStringLiteral("Abgabeart");
}
} // namespace

AbgabeChoiceCore* AbgabeChoiceCore::instance()
{
    static AbgabeChoiceCore core;
    return &core;
}

QList<AbgabeChoiceCore::AbgabeValueType> AbgabeChoiceCore::getAllowedAbgaben(QorServices::BesitzerType owner) const
{
    QList<AbgabeValueType> allowed{ElsterZertifikat};
    bool a = false, b = false, c = false, d = false, e = false;
    // The dispatch service goes through the user account: it is a way to choose once logged in.
    if (rsCloudAccessManager::getInstance()->isLoggedIn() && qor_isKXAPossible(owner, a, b, c, d, e))
        allowed << KXA;
    allowed << Formular;
    return allowed;
}

AbgabeChoiceCore::AbgabeValueType AbgabeChoiceCore::getActualAbgabe(QorServices::BesitzerType owner) const
{
    const int chosen = rsOptionsGlobal::getInstance()->getOptionInt(optionKey(owner), QStringLiteral("Printer"));
    // A stored number that matches no allowed method, such as 0, ends as Auswahl.
    for (AbgabeValueType v : getAllowedAbgaben(owner))
        if (v == chosen)
            return v;
    return Auswahl;
}

namespace {
// The link a method starts for the owner: the filing pages of the ELSTER and print ways, the
// dispatch-service start with its checks, or the choice itself.
QString command(QorServices::BesitzerType owner, AbgabeChoiceCore::AbgabeValueType type)
{
    // The digit completes the page name of the ELSTER way: BesitzerStpfl leads to Y501,
    // BesitzerEhegatte to Y502, any other owner to Y500. The printed form uses Y400 for all of
    // them.
    const QString digit = owner == QorServices::BesitzerStpfl ? QStringLiteral("1")
                          : owner == QorServices::BesitzerEhegatte ? QStringLiteral("2") : QStringLiteral("0");
    switch (type) {
    case AbgabeChoiceCore::ElsterZertifikat:
        return QStringLiteral("slot:///main/openDialogNachPlanspiel(QString=VEZAVE[M]\\Y50%1)").arg(digit);
    case AbgabeChoiceCore::KXA:
        return QStringLiteral("slot:///main/startKXA(QString=%1)")
            .arg(owner == QorServices::BesitzerStpfl ? QStringLiteral(".person0")
                 : owner == QorServices::BesitzerEhegatte ? QStringLiteral(".person1") : QStringLiteral(".person"));
    case AbgabeChoiceCore::Formular: return QStringLiteral("slot:///main/openDialogNachPlanspiel(QString=VEZAVE[M]\\Y400)");
    default: return QStringLiteral("slot:///main/showAbgabeChoiceDialog(QString=%1)").arg(QorServices::Besitzer::toString(owner));
    }
}
} // namespace

QString AbgabeChoiceCore::getAbgabeChoiceElement(QorServices::BesitzerType owner, AbgabeElement element, int valueType,
                                                 bool html) const
{
    // The number is converted unchecked. One without a row in the table, such as 2, passes the
    // loop and gives an empty text.
    const AbgabeValueType v = valueType == Keine ? getActualAbgabe(owner) : AbgabeValueType(valueType);
    struct Texts
    {
        AbgabeValueType type;
        const char* icon;
        const char* title;
        const char* description;
    };
    // Each method that can be shown needs a row here, Auswahl included, since getActualAbgabe may
    // answer it. Titles and descriptions hold umlauts and are therefore read as UTF-8.
    static const Texts texts[] = {
        {ElsterZertifikat, "ICON_ELSTER", "Mit Zertifikat über ELSTER", "Sie übermitteln die Erklärung elektronisch und authentifiziert mit Ihrem ELSTER-Zertifikat."},
        {KXA, "ICON_KXA", "Über den Versanddienst", "Die Erklärung wird über den Versanddienst übermittelt; Sie unterschreiben nichts auf Papier."},
        {Formular, "ICON_DRUCKEN", "Ausdrucken und per Post", "Sie drucken die Formulare aus, unterschreiben sie und schicken sie an das Finanzamt."},
        {Auswahl, "ICON_AUSWAHL", "Abgabeart wählen", "Wählen Sie, wie Sie die Erklärung abgeben möchten."},
    };
    for (const Texts& t : texts) {
        if (t.type != v)
            continue;
        switch (element) {
        case Icon: return QString::fromLatin1(t.icon);
        case Title: return QString::fromUtf8(t.title);
        case Description: return html ? QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(t.description)) : QString::fromUtf8(t.description);
        case Value: return QString::number(int(t.type));
        case Command: return command(owner, t.type);
        default: return QString();
        }
    }
    return QString();
}

void AbgabeChoiceCore::setActualAbgabe(QorServices::BesitzerType owner, AbgabeValueType value)
{
    // Stored without a check whether the method is allowed; getActualAbgabe makes that check when
    // reading.
    rsOptionsGlobal::getInstance()->updateOptionData(optionKey(owner), QStringLiteral("Printer"), int(value));
}

} // namespace QOR
