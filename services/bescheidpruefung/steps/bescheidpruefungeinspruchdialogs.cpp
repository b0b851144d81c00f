#include "bescheidpruefungeinspruchdialogs.h"
#include "QorSdkCore/knownbuttonstrings.h"
#include "QorSdkCore/knowniconnames.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/infobox.h"
#include "QorSdkGui/label.h"
#include "QorSdkGui/overviewbutton.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/rsglobalpath.h"
#include "qorservices512/appcontext.h"
#include "qorservices512/interaction.h"
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QOR {

namespace {
void toClipboard(const QString& text)
{
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(text, QClipboard::Clipboard);
}
} // namespace

BescheidpruefungEinspruchMailKopierenDialog::BescheidpruefungEinspruchMailKopierenDialog(const QString& faEmail, const QString& betreff,
                                                                                         const QString& body, const QString& pdfPath,
                                                                                         QWidget* parent)
    : Dialog(parent), m_faEmail(faEmail), m_betreff(betreff), m_body(body), m_pdfPath(pdfPath)
{
    setWindowTitle(QStringLiteral("E-Mail erstellt"));
    setWindowModality(Qt::WindowModal);
    enableCloseButton(true);

    auto* content = new QWidget(this);
    content->setMinimumWidth(700);
    auto* v = new QVBoxLayout(content);
    v->setSpacing(10);
    auto* intro = new Label(QStringLiteral("<p>Bitte starten Sie jetzt Ihr E-Mail-Programm und kopieren Sie die E-Mail-Adresse des Finanzamts, "
                                           "den Betreff und den Einspruchstext in eine neue Mail.</p>"),
                            content);
    intro->setWordWrap(true);
    v->addWidget(intro);

    struct Entry
    {
        const char* icon;
        QString title;
        QString description;
        void (BescheidpruefungEinspruchMailKopierenDialog::*slot)();
    };
    const Entry entries[4] = {
        {"ICON_EMAIL_ADRESSE", QStringLiteral("<b>E-Mail-Adresse kopieren</b>"), m_faEmail, &BescheidpruefungEinspruchMailKopierenDialog::copyFAEMail},
        {"ICON_BETREFF", QStringLiteral("<b>Betreff kopieren</b>"), m_betreff, &BescheidpruefungEinspruchMailKopierenDialog::copyBetreff},
        {"ICON_EINSPRUCHSTEXT", QStringLiteral("<b>Einspruchstext kopieren</b>"), bodyPreview(m_body, font()),
         &BescheidpruefungEinspruchMailKopierenDialog::copyBody},
        {"ICON_ORDNER", QStringLiteral("<b>Verzeichnis anzeigen, in dem der erzeugte Einspruch liegt</b>"), QFileInfo(m_pdfPath).fileName(),
         &BescheidpruefungEinspruchMailKopierenDialog::showPDFFile},
    };
    const bool arrow = !QorServices::AppContext::isVelmoVersion();
    for (int i = 0; i < 4; ++i) {
        auto* b = new OverviewButton(content, 0);
        b->setIcon(QString::fromLatin1(entries[i].icon), QSize(24, 24));
        b->setTitle(entries[i].title);
        b->setDescription(entries[i].description.toHtmlEscaped());
        if (arrow)
            b->setAccessory(QStringLiteral("ICON_BIGBUTTONARROW_RIGHT"), QSize(12, 24));
        connect(b, &QPushButton::clicked, this, entries[i].slot);
        v->addWidget(b);
        m_entries[i] = b;
    }
    // The folder entry is kept for later use but not offered.
    m_entries[3]->hide();

    v->addSpacing(10);
    auto* box = new QDialogButtonBox(content);
    auto* done = new Button(KnownButtonStrings::Fertig(), box);
    done->setButtonStyle(3);
    box->addButton(done, QDialogButtonBox::AcceptRole);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new Button(KnownButtonStrings::Abbrechen(), box);
    cancel->setButtonStyle(0);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(box);
    setContent(content, Qt::AlignLeft);
}

BescheidpruefungEinspruchMailKopierenDialog::~BescheidpruefungEinspruchMailKopierenDialog() = default;

QString BescheidpruefungEinspruchMailKopierenDialog::bodyPreview(const QString& body, const QFont& font)
{
    QString oneLine = body;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QFontMetrics(font).elidedText(oneLine.simplified(), Qt::ElideRight, 1200);
}

int BescheidpruefungEinspruchMailKopierenDialog::exec() { return QorServices::execDialog(this, windowTitle()); }

void BescheidpruefungEinspruchMailKopierenDialog::copyFAEMail() { toClipboard(m_faEmail); }
void BescheidpruefungEinspruchMailKopierenDialog::copyBetreff() { toClipboard(m_betreff); }
void BescheidpruefungEinspruchMailKopierenDialog::copyBody() { toClipboard(m_body); }
void BescheidpruefungEinspruchMailKopierenDialog::showPDFFile() { QOR::global::qor_showInGraphicalShell(m_pdfPath); }

BescheidpruefungEinspruchMessage::BescheidpruefungEinspruchMessage(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(QStringLiteral("E-Mail erstellt"));
    enableCloseButton(false);
    auto* content = new QWidget(this);
    content->setMinimumWidth(500);
    auto* v = new QVBoxLayout(content);
    v->setSpacing(10);
    auto* text = new Label(rs_replaceMacroText(QStringLiteral("<p>$TR(Der_PROGNAMEJAHR) hat eine E-Mail mit dem Einspruch erzeugt und an Ihr "
                                                              "E-Mail-Programm übergeben.</p><p>Sie müssen die E-Mail nun nur noch über Ihr "
                                                              "E-Mail-Programm absenden.</p>")),
                           content);
    text->setWordWrap(true);
    v->addWidget(text);
    v->addSpacing(10);
    setContent(content, Qt::AlignLeft);
}

BescheidpruefungEinspruchMessage::~BescheidpruefungEinspruchMessage() = default;

QString BescheidpruefungEinspruchSuccessMessage::erstelltHeadline()
{
    return QStringLiteral("<p><font style=\"font-size:16px;\">$SEMIBOLD_ON()Ihr Einspruch wurde erstellt$SEMIBOLD_OFF()</font>");
}

QString BescheidpruefungEinspruchSuccessMessage::versendetHeadline()
{
    return QStringLiteral("<p><font style=\"font-size:16px;\">$SEMIBOLD_ON()Ihr Einspruch wurde erfolgreich versendet$SEMIBOLD_OFF()</font>");
}

BescheidpruefungEinspruchSuccessMessage::BescheidpruefungEinspruchSuccessMessage(const QString& title, const QString& headline,
                                                                                 QWidget* parent)
    : Dialog(parent)
{
    setWindowTitle(title);
    enableCloseButton(true);

    auto* content = new QWidget(this);
    content->setMinimumWidth(700);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(20, 20, 20, 10);
    v->setSpacing(10);

    const QString text =
        rs_replaceMacroText(QStringLiteral("<p><font style=\"font-size:16px;\">%1</font></p><p>Als Beleg finden Sie den Einspruch mit dem "
                                           "Übertragungsprotokoll auf der Übersichtsseite „$SEMIBOLD_ON()%2$SEMIBOLD_OFF()“.</p>"));
    const QString head = rs_replaceMacroText(QStringLiteral("$SEMIBOLD_ON()%1$SEMIBOLD_OFF()").arg(headline));
    m_result = new InfoBox(text.arg(head, rs_replaceMacroText(QStringLiteral("$DLGTITLE(NB[B])"))), content);
    m_result->setInfoBoxStyle(1);
    if (QorServices::AppContext::isVelmoVersion())
        m_result->setIcon(KnownIconNames::CHECK(), QSize(32, 32));
    else
        m_result->setIcon(KnownIconNames::CHECKAN(), QSize(64, 64));
    auto* row = new QWidget(m_result);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 10, 0, 5);
    m_pdf = new Button(rs_replaceMacroText(QStringLiteral("Kopie für meine Unterlagen als PDF $TR(speichern)")), row);
    h->addWidget(m_pdf);
    h->addStretch(1);
    connect(m_pdf, &QPushButton::clicked, this, &BescheidpruefungEinspruchSuccessMessage::savePDFFile);
    m_result->setAdditionalWidget(row);
    v->addWidget(m_result);

    m_next = new InfoBox(rs_replaceMacroText(QStringLiteral(
                             "<p><font style=\"font-size:16px;\">$SEMIBOLD_ON()So geht es weiter$SEMIBOLD_OFF()</font></p><p>Das Finanzamt wird "
                             "sich bei Ihnen melden und Ihnen mitteilen, wie über Ihren Einspruch entschieden wurde.<br>Wie lang das dauert ist "
                             "aber abhängig vom Einspruch, von der Auslastung im Finanzamt und evtl. sogar von laufenden Gerichtsverfahren.</p>")),
                         content);
    m_next->setInfoBoxStyle(1);
    v->addWidget(m_next);

    v->addSpacing(10);
    auto* box = new QDialogButtonBox(content);
    auto* ok = new Button(KnownButtonStrings::OK(), box);
    ok->setButtonStyle(3);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(box);
    setContent(content, Qt::AlignLeft);
}

BescheidpruefungEinspruchSuccessMessage::~BescheidpruefungEinspruchSuccessMessage() = default;

int BescheidpruefungEinspruchSuccessMessage::exec() { return QorServices::execDialog(this, windowTitle()); }

} // namespace QOR
