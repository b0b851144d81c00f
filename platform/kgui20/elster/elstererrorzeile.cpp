/*
 * Turns internal error numbers into a title and text for the user and renders a line as HTML. A
 * number in the table gets its own wording, any other a general text with the number and the
 * process kind. The text is built as HTML, while the title stays plain until getHtmlText escapes
 * it.
 */
#include "kgui20/elster/elstererrorzeile.h"

namespace {
struct Known
{
    int number;
    const char* title;
    // Carries its verb, because the sentence around it must fit singular and plural: "Ihr
    // Einspruch wurde", "Ihre nachgereichten Belege wurden".
    const char* what;    // what was sent
    const char* again;   // what the user does next
};
// The dispatch service's refusals of the three kinds of dispatch.
const Known known[] = {
    {-9977, "Steuererklärung nicht angenommen", "Ihre Steuererklärung wurde",
     "Bitte prüfen Sie Ihre Angaben und versenden Sie die Erklärung erneut."},
    {-9978, "Einspruch nicht angenommen", "Ihr Einspruch wurde", "Bitte prüfen Sie den Einspruch und versenden Sie ihn erneut."},
    {-9941, "Belege nicht angenommen", "Ihre nachgereichten Belege wurden", "Bitte reichen Sie die Belege erneut nach."},
};
} // namespace

ElsterErrorZeile ElsterErrorZeile::fromInternalError(int number, const ElsterErrorSourceInfo& source, const rsElsterCheckOptions&)
{
    ElsterErrorZeile line;
    line.m_number = number;
    for (const Known& k : known)
        if (k.number == number) {
            line.m_title = QString::fromUtf8(k.title);
            // The $TR(...) marker stays in the text as it is; nothing here replaces it.
            line.m_text = QStringLiteral("<p>%1 über den $TR(ORVIKVERSAND) übermittelt, vom Finanzamt aber nicht angenommen.</p><p>%2</p>")
                              .arg(QString::fromUtf8(k.what), QString::fromUtf8(k.again));
            return line;
        }
    line.m_title = QStringLiteral("ELSTER-Fehler");
    line.m_text = QStringLiteral("<p>Bei der Übermittlung ist ein Fehler aufgetreten (Fehlernummer %1, Vorgang %2).</p>")
                      .arg(number)
                      .arg(source.processKind());
    return line;
}

QString ElsterErrorZeile::getHtmlText(int owner) const
{
    // The suffix follows the argument, not m_owner; owners other than 1 and 2 get none.
    QString title = m_title;
    if (owner == 1 && !title.isEmpty())
        title += QStringLiteral(" (Steuerpflichtige Person)");
    else if (owner == 2 && !title.isEmpty())
        title += QStringLiteral(" (Ehegatte)");
    // Without a title the text stands alone, with no empty bold line above it.
    return title.isEmpty() ? m_text : QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), m_text);
}
