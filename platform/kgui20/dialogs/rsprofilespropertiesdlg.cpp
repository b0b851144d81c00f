/*
 * Builds and runs the settings dialog for filings, with the options store behind it. The
 * constructor fills the widgets from the options, and OK leads through accept() to store(), which
 * checks the postcode and writes the values back under the same keys and groups. start() is the
 * modal way in and records each call for lastStart() and startCount(); showCategory() goes through
 * it too. The certificate list is the exception: it is filled from qorElsterCertificateInfo and
 * store() does not touch it.
 */
#include "kgui20/dialogs/rsprofilespropertiesdlg.h"
#include "kgui20/elster/elstercertificatedialog.h"
#include "kgui20/elster/qorelstercertificateinfo.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Kept outside the dialog, which lives only as long as start() runs, so that the last request can
// still be read afterwards.
rsProfilesPropertiesDlg::Start g_last;
int g_count = 0;
const QString Elster = QStringLiteral("Elster");
const QString Printer = QStringLiteral("Printer");

rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
// The parent owns the returned field. For the four address fields the object name equals the
// option key, which lets a field be found by that name.
QLineEdit* edit(QWidget* parent, const char* name, const QString& value)
{
    auto* e = new QLineEdit(value, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

void rsProfilesPropertiesDlg::start(QWidget* parent, const QString& page, Qt::WindowFlags flags)
{
    // Recorded before the dialog runs, so lastStart() and startCount() already cover this call
    // while the dialog is open.
    g_last = {page, flags};
    ++g_count;
    rsProfilesPropertiesDlg dialog(parent, flags);
    // Tab titles serve as page names, compared without regard to case: "elster-zertifikat" selects
    // index 1. Renaming a tab therefore also changes what callers must pass. Without a match the
    // first tab stays current.
    for (int i = 0; i < dialog.m_pages->count(); ++i)
        if (dialog.m_pages->tabText(i).compare(page, Qt::CaseInsensitive) == 0)
            dialog.m_pages->setCurrentIndex(i);
    QorServices::execDialog(&dialog, dialog.windowTitle());
}
// The category takes the place of the page, so lastStart().page holds the category afterwards and
// the call counts as a start.
void rsProfilesPropertiesDlg::showCategory(QWidget* parent, const QString& page, const QString& category)
{
    // The dialog is the ELSTER settings page; its categories are its tabs.
    Q_UNUSED(page)
    start(parent, category, Qt::WindowFlags());
}

rsProfilesPropertiesDlg::Start rsProfilesPropertiesDlg::lastStart() { return g_last; }
int rsProfilesPropertiesDlg::startCount() { return g_count; }

// The tabs are added in a fixed order, and store() relies on "Mitwirkung" being index 0. A new
// setting needs its widget filled here and written in store() with the same key and group.
rsProfilesPropertiesDlg::rsProfilesPropertiesDlg(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("rsProfilesPropertiesDlg"));
    setWindowTitle(QStringLiteral("Einstellungen für die Abgabe"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages);

    auto* helper = new QWidget(m_pages);
    auto* form = new QFormLayout(helper);
    form->addRow(new QLabel(QStringLiteral("Wer hat bei der Anfertigung der Steuererklärung mitgewirkt (zum Beispiel "
                                           "eine Steuerberaterin)? Lassen Sie die Felder leer, wenn niemand mitgewirkt hat."),
                            helper));
    m_name = edit(helper, "MitwirkenderName", opt()->getOptionString(QStringLiteral("MitwirkenderName"), Elster));
    m_street = edit(helper, "MitwirkenderStrasse", opt()->getOptionString(QStringLiteral("MitwirkenderStrasse"), Elster));
    m_postcode = edit(helper, "MitwirkenderPLZ", opt()->getOptionString(QStringLiteral("MitwirkenderPLZ"), Elster));
    m_town = edit(helper, "MitwirkenderOrt", opt()->getOptionString(QStringLiteral("MitwirkenderOrt"), Elster));
    // This only caps the length. "123" or "12a45" can still be typed, which is why store() checks
    // the digits.
    m_postcode->setMaxLength(5);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Straße"), m_street);
    form->addRow(QStringLiteral("PLZ"), m_postcode);
    form->addRow(QStringLiteral("Ort"), m_town);
    m_print = new QCheckBox(QStringLiteral("Mitwirkung auf der Steuererklärung angeben"), helper);
    // The two check marks of this page are kept as numbers: store() writes 1 or 0, and a value
    // other than 0 counts as set.
    m_print->setChecked(opt()->getOptionInt(QStringLiteral("MITWIRK_AUSDRUCKEN"), QString()) != 0);
    m_delivery = new QCheckBox(QStringLiteral("Als Empfänger der Bescheide (Zustellungsvollmacht) verwenden"), helper);
    m_delivery->setChecked(opt()->getOptionInt(QStringLiteral("MITWIRK_ALSZUSTELLVOLLMACHTBENUTZEN"), QString()) != 0);
    form->addRow(m_print);
    form->addRow(m_delivery);
    m_pages->addTab(helper, QStringLiteral("Mitwirkung"));

    auto* certificates = new QWidget(m_pages);
    auto* column = new QVBoxLayout(certificates);
    column->addWidget(new QLabel(QStringLiteral("Ihre ELSTER-Zertifikate:"), certificates));
    m_certificates = new QListWidget(certificates);
    column->addWidget(m_certificates, 1);
    auto* add = new QPushButton(QStringLiteral("Zertifikat hinzufügen..."), certificates);
    column->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] {
        // The list is rebuilt only when add() reports a positive result; otherwise it stays as it
        // is.
        if (ElsterCertificateDialog::add(this) > 0)
            fillCertificates();
    });
    fillCertificates();
    m_pages->addTab(certificates, QStringLiteral("ELSTER-Zertifikat"));

    auto* transfer = new QWidget(m_pages);
    auto* rows = new QVBoxLayout(transfer);
    m_testSend = new QCheckBox(QStringLiteral("Testversand: die Daten werden übermittelt, aber vom Finanzamt nicht verarbeitet"), transfer);
    // Unlike the marks on the first page, this one is read and written as a bool and belongs to
    // the Printer group.
    m_testSend->setChecked(opt()->getBoolOption(QStringLiteral("ElsterTestversandAnwender"), Printer));
    rows->addWidget(m_testSend);
    rows->addStretch(1);
    m_pages->addTab(transfer, QStringLiteral("Datenübertragung"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString rsProfilesPropertiesDlg::currentPage() const { return m_pages->tabText(m_pages->currentIndex()); }

// Clears the list first, so it can be called again after a certificate was added without doubling
// entries.
void rsProfilesPropertiesDlg::fillCertificates()
{
    m_certificates->clear();
    const qorElsterCertificateInfo info;
    for (int i = 0; i < info.count(); ++i) {
        QString line = info.getName(i);
        // An expired certificate shows its expiry text, any other the text for one that expires
        // soon. An empty text leaves the name alone on the line.
        const QString warning = info.isExpired(i) ? info.getExpiredInfoText(i) : info.getExpiredSoonInfoText(i);
        // List items show plain text, so tags are cut out: "<b>abgelaufen</b>" becomes
        // "abgelaufen". The copy is needed because remove() changes the string it is called on.
        if (!warning.isEmpty())
            line += QStringLiteral(" - ") + QString(warning).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        m_certificates->addItem(line);
    }
    // The placeholder is an ordinary list item; the next fill clears it away.
    if (info.count() == 0)
        m_certificates->addItem(QStringLiteral("Es ist noch kein ELSTER-Zertifikat eingerichtet."));
}

bool rsProfilesPropertiesDlg::store()
{
    static const QRegularExpression fiveDigits(QStringLiteral("^\\d{5}$"));
    const QString postcode = m_postcode->text().trimmed();
    // An empty postcode is accepted because the whole address may be left blank. Surrounding
    // spaces are trimmed before the check.
    if (!postcode.isEmpty() && !fiveDigits.match(postcode).hasMatch()) {
        // The user may have pressed OK on another tab, so the page with the postcode is brought
        // forward before the field gets the focus.
        m_pages->setCurrentIndex(0);
        QorServices::Message::message(this, QStringLiteral("Mitwirkung"), QStringLiteral("Bitte geben Sie eine fünfstellige Postleitzahl ein."));
        m_postcode->setFocus();
        return false;
    }
    // Writing begins only after the check has passed, so a refused postcode leaves the stored
    // options untouched.
    opt()->updateOptionData(QStringLiteral("MitwirkenderName"), Elster, m_name->text().trimmed());
    opt()->updateOptionData(QStringLiteral("MitwirkenderStrasse"), Elster, m_street->text().trimmed());
    opt()->updateOptionData(QStringLiteral("MitwirkenderPLZ"), Elster, postcode);
    opt()->updateOptionData(QStringLiteral("MitwirkenderOrt"), Elster, m_town->text().trimmed());
    opt()->updateOptionData(QStringLiteral("MITWIRK_AUSDRUCKEN"), QString(), m_print->isChecked() ? 1 : 0);
    opt()->updateOptionData(QStringLiteral("MITWIRK_ALSZUSTELLVOLLMACHTBENUTZEN"), QString(), m_delivery->isChecked() ? 1 : 0);
    opt()->updateOptionData(QStringLiteral("ElsterTestversandAnwender"), Printer, m_testSend->isChecked());
    return true;
}

// Overridden so that OK closes the dialog only after store() succeeded; otherwise it stays open
// for correction. "Abbrechen" goes to reject() and writes nothing.
void rsProfilesPropertiesDlg::accept()
{
    if (store())
        QDialog::accept();
}
