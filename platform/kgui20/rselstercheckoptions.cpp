/*
 * Decides whether filing is open by comparing today with an opening day that is read from the
 * options store on every call. Both notices print that same day, so they agree with the check, and
 * take only their parent widget from the options object.
 */
#include "rselstercheckoptions.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/zdate.h"
#include "qorservices512/message.h"

namespace {
zDate opening()
{
    const zDate d = zDate::fromString(
        rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("ElsterAbgabeAb"), QStringLiteral("Printer")));
    // Option text that yields no valid date falls back to 1 February 2020.
    return d.isValid() ? d : zDate(2020, 2, 1);
}
} // namespace

rsElsterCheckOptions rsElsterCheckOptions::getDefaultValuesFromOtherData(bool kxa)
{
    rsElsterCheckOptions o;
    o.m_kxa = kxa;
    return o;
}

// The opening day itself counts: with 1 February as the opening day, 31 January gives false and 1
// February gives true.
bool rsElsterCheckOptions::isAbgabeMoglich() const { return !(zDate::today() < opening()); }

void qorElsterVersion::showAbgabeNochNichtMoeglich(const rsElsterCheckOptions& options)
{
    QorServices::Message::message(options.parentWidget(), QStringLiteral("Hinweis"),
                                  QStringLiteral("Die Abgabe mit ELSTER ist ab dem %1 möglich.").arg(opening().toString()));
}

void qorElsterVersion::showKXANochNichtMoeglich(const rsElsterCheckOptions& options)
{
    QorServices::Message::message(options.parentWidget(), QStringLiteral("Hinweis"),
                                  QStringLiteral("Der Versand über den Orvik-Versand ist ab dem %1 möglich.")
                                      .arg(opening().toString()));
}

int qorElsterVersion::checkUpdate(const rsElsterCheckOptions&)
{
    return rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("ElsterUpdateNoetig"), QStringLiteral("Printer")) == 1 ? 2 : 0;
}
