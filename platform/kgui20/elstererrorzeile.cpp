#include "elstererrorzeile.h"

ElsterErrorZeile ElsterErrorZeile::fromInternalError(int number, const ElsterErrorSourceInfo& source, const rsElsterCheckOptions&)
{
    ElsterErrorZeile line;
    line.m_number = number;
    const QString service = QStringLiteral("$TR(ORVIKVERSAND)");
    switch (number) {
    case -9977:
        line.m_title = QStringLiteral("Vezaveerklärung nicht angenommen");
        line.m_text = QStringLiteral("<p>Ihre Vezaveerklärung wurde über den %1 übermittelt, vom Finanzamt aber nicht angenommen.</p>"
                                     "<p>Bitte prüfen Sie Ihre Angaben und versenden Sie die Erklärung erneut.</p>")
                          .arg(service);
        break;
    case -9978:
        line.m_title = QStringLiteral("Einspruch nicht angenommen");
        line.m_text = QStringLiteral("<p>Ihr Einspruch wurde über den %1 übermittelt, vom Finanzamt aber nicht angenommen.</p>"
                                     "<p>Bitte prüfen Sie den Einspruch und versenden Sie ihn erneut.</p>")
                          .arg(service);
        break;
    case -9941:
        line.m_title = QStringLiteral("Belege nicht angenommen");
        line.m_text = QStringLiteral("<p>Ihre nachgereichten Belege wurden über den %1 übermittelt, vom Finanzamt aber nicht "
                                     "angenommen.</p><p>Bitte reichen Sie die Belege erneut nach.</p>")
                          .arg(service);
        break;
    default:
        line.m_title = QStringLiteral("ELSTER-Fehler");
        line.m_text = QStringLiteral("<p>Bei der Übermittlung ist ein Fehler aufgetreten (Fehlernummer %1, Vorgang %2).</p>")
                          .arg(number)
                          .arg(source.processKind());
        break;
    }
    return line;
}
