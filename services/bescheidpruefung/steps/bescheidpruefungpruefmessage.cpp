/*
 * Asks the user, in a window-modal dialog, whether to go on although relevant deviations are still
 * unchecked. Staying rejects the dialog and moving on accepts it, so the caller reads the choice
 * from the result of exec().
 */
#include "bescheidpruefungpruefmessage.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/overviewbutton.h"
#include "QorSdkGui/palette.h"
#include "qorservices512/interaction.h"
#include <QVBoxLayout>

namespace QOR {

BescheidpruefungPruefMessage::BescheidpruefungPruefMessage(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(QStringLiteral("Steuerbescheid prüfen"));
    setWindowModality(Qt::WindowModal);
    // Without the close button, the two large buttons are the visible ways to answer.
    enableCloseButton(false);

    auto* content = new QWidget(this);
    content->setMinimumWidth(500);
    auto* v = new QVBoxLayout(content);
    v->setSpacing(10);
    v->addWidget(new Label(QStringLiteral("Sie haben noch nicht alle relevanten Abweichungen geprüft."), content));
    auto* legend = new Label(legendText(), content);
    legend->setObjectName(QStringLiteral("legend"));
    v->addWidget(legend);
    v->addWidget(new Label(QStringLiteral("Was wollen Sie tun?"), content));

    m_stay = new OverviewButton(content, 0);
    m_stay->setIcon(QStringLiteral("ICON_VEZAVEBESCHEIDLADENUNDPRUEFEN"), QSize(24, 24));
    m_stay->setTitle(QStringLiteral("<b>Weiter prüfen (empfohlen)</b>"));
    // Staying is tied to reject, which is also QDialog's usual reaction to Escape, so dismissing
    // the dialog that way does not skip the check.
    connect(m_stay, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(m_stay);

    m_go = new OverviewButton(content, 0);
    m_go->setIcon(QStringLiteral("ICON_SEITEVOR"), QSize(24, 24));
    m_go->setTitle(QStringLiteral("<b>Trotzdem zum nächsten Schritt wechseln</b>"));
    connect(m_go, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(m_go);
    v->addSpacing(10);
    setContent(content, Qt::AlignLeft);
}

BescheidpruefungPruefMessage::~BescheidpruefungPruefMessage() = default;

// Builds the legend as rich text with one coloured dot per row. The colours are looked up during
// the call and written into the text as "#rrggbb", so a finished legend does not follow a later
// palette change.
QString BescheidpruefungPruefMessage::legendText()
{
    // The markers as the check page's accordions draw them: a dot in the palette's green while
    // unchecked, grey once checked.
    const auto dot = [](const char* colour) {
        return QStringLiteral("<span style=\"color:%1; font-size:14px;\">&#9679;</span>")
            .arg(Palette::color(QString::fromLatin1(colour)).name());
    };
    return QStringLiteral("<table><tr><td>%1</td><td valign=\"middle\">&nbsp;<b>Ungeprüfte Abweichungen</b> erkennen Sie an der "
                          "grünen Markierung.</td></tr><tr><td>%2</td><td valign=\"middle\">&nbsp;<b>Bereits geprüfte "
                          "Abweichungen</b> haben eine graue Markierung.</td></tr></table>")
        .arg(dot("COLOR_TEXT_GREEN"), dot("COLOR_TEXT_GRAY"));
}

// Runs the dialog through execDialog, handing over its first sentence as the message, instead of
// calling the base class directly.
int BescheidpruefungPruefMessage::exec()
{
    return QorServices::execDialog(this, QStringLiteral("Sie haben noch nicht alle relevanten Abweichungen geprüft."));
}

} // namespace QOR
