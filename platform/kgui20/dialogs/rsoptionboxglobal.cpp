/*
 * Shows a hint whose text is the value of an option, and remembers in a second option named after
 * it that the user wants no more of it.
 */
#include "kgui20/dialogs/rsoptionboxglobal.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/message.h"

void rsOptionBoxGlobal::showOnce(QWidget* parent, const QString& option)
{
    rsOptionsGlobal* opt = rsOptionsGlobal::getInstance();
    if (!opt->hasOption(option, QString()))
        return;
    const QString mark = option + QStringLiteral("_dontAskAgain");
    if (opt->getBoolOption(mark, QString()))
        return;
    const int answer = QorServices::Message::message(parent, QStringLiteral("Hinweis"), opt->getOptionString(option, QString()),
                                                     {QStringLiteral("OK"), QStringLiteral("Nicht mehr anzeigen")});
    // Index 1 is "Nicht mehr anzeigen"; after "OK" the hint comes again.
    if (answer == 1)
        opt->updateOptionData(mark, QString(), true);
}
