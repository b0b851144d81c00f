#include "kgui20/elster/abgabechoicecore.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/elster/qorkxa.h"

namespace QOR {

namespace {
QString optionKey(QorServices::BesitzerType owner)
{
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
    if (qor_isKXAPossible(owner, a, b, c, d, e))
        allowed << KXA;
    allowed << Formular;
    return allowed;
}

AbgabeChoiceCore::AbgabeValueType AbgabeChoiceCore::getActualAbgabe(QorServices::BesitzerType owner) const
{
    const int chosen = rsOptionsGlobal::getInstance()->getOptionInt(optionKey(owner), QStringLiteral("Printer"));
    for (AbgabeValueType v : getAllowedAbgaben(owner))
        if (v == chosen)
            return v;
    return Auswahl;
}

QString AbgabeChoiceCore::getAbgabeChoiceElement(QorServices::BesitzerType owner, AbgabeElement element, int valueType,
                                                 bool html) const
{
    const AbgabeValueType v = valueType == Keine ? getActualAbgabe(owner) : AbgabeValueType(valueType);
    struct Texts
    {
        AbgabeValueType type;
        const char* icon;
        const char* title;
        const char* description;
        const char* command;
    };
    static const Texts texts[] = {
        {ElsterZertifikat, "ICON_ELSTER", "Mit Zertifikat über ELSTER", "Sie übermitteln die Erklärung elektronisch und authentifiziert mit Ihrem ELSTER-Zertifikat.", "slot:///main/abgabeElster"},
        {KXA, "ICON_KXA", "Über den Versanddienst", "Die Erklärung wird über den Versanddienst übermittelt; Sie unterschreiben nichts auf Papier.", "slot:///main/abgabeKxa"},
        {Formular, "ICON_DRUCKEN", "Ausdrucken und per Post", "Sie drucken die Formulare aus, unterschreiben sie und schicken sie an das Finanzamt.", "slot:///main/abgabeFormular"},
        {Auswahl, "ICON_AUSWAHL", "Abgabeart wählen", "Wählen Sie, wie Sie die Erklärung abgeben möchten.", "slot:///main/abgabeAuswahl"},
    };
    for (const Texts& t : texts) {
        if (t.type != v)
            continue;
        switch (element) {
        case Icon: return QString::fromLatin1(t.icon);
        case Title: return QString::fromUtf8(t.title);
        case Description: return html ? QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(t.description)) : QString::fromUtf8(t.description);
        case Value: return QString::number(int(t.type));
        case Command: return QString::fromLatin1(t.command);
        default: return QString();
        }
    }
    return QString();
}

void AbgabeChoiceCore::setActualAbgabe(QorServices::BesitzerType owner, AbgabeValueType value)
{
    rsOptionsGlobal::getInstance()->updateOptionData(optionKey(owner), QStringLiteral("Printer"), int(value));
}

} // namespace QOR
