#include "bescheidpruefungpapierbescheid.h"
#include "kbae20/bds003_.h"
#include "kbae20/steuerfelder.h"
#include "kcore20/forms/formchecks.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/data/tellumarpersoninfo.h"
#include "kcore20/data/vezave.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/text/zdate.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/interaction.h"
#include "services/bescheidpruefung/wizards/bescheidpruefungwizard.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace QOR {

BescheidpruefungPapierbescheidDialog::BescheidpruefungPapierbescheidDialog(QorServices::BesitzerType owner, QWidget* parent)
    : QDialog(parent), m_owner(owner == QorServices::BesitzerEhegatte ? owner : QorServices::BesitzerStpfl)
{
    setObjectName(QStringLiteral("papierbescheid"));
    setWindowTitle(QStringLiteral("Steuerbescheid abtippen"));
    auto* l = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("<p>Übertragen Sie die Angaben Ihres Steuerbescheids für %1 vom Papier. Die Zahlen werden "
                                            "anschließend wie bei einem abgerufenen Bescheid mit Ihrer Steuererklärung verglichen.</p>"
                                            "<p>Beträge in Euro, z.&nbsp;B. 1.234,56; eine Zeile, die der Bescheid nicht enthält, bleibt leer.</p>")
                                 .arg(steuerjahrDesModus()),
                             this);
    intro->setWordWrap(true);
    l->addWidget(intro);
    // The notice has a line for every step of the computation: the rows scroll in a window of
    // any height.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("papierbescheidZeilen"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget(scroll);
    auto* form = new QFormLayout(rows);
    scroll->setWidget(rows);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->addWidget(scroll, 1);
    auto add = [&](const QString& key, const QString& label, const QString& value = QString()) {
        auto* e = new QLineEdit(value, rows);
        e->setObjectName(key);
        form->addRow(label, e);
        m_fields.insert(key, e);
        return e;
    };
    add(QStringLiteral("datum"), QStringLiteral("Datum des Bescheids (TT.MM.JJJJ)"))->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const TellumarPersonInfo::PersonInfo p = TellumarPersonInfo(v).getPersonRecord(m_owner == QorServices::BesitzerEhegatte ? 1 : 0);
    add(QStringLiteral("steuernummer"), QStringLiteral("Steuernummer"), p.vezavenummer);
    m_richtung = new QComboBox(rows);
    m_richtung->setObjectName(QStringLiteral("richtung"));
    m_richtung->addItems({QStringLiteral("Erstattung"), QStringLiteral("Nachzahlung")});
    form->addRow(QStringLiteral("Ergebnis des Bescheids"), m_richtung);
    add(QStringLiteral("betrag"), QStringLiteral("Betrag der Erstattung oder Nachzahlung"));
    for (const Bds003_::Posten& line : Bds003_::posten()) {
        const QString name = QString::fromUtf8(line.name);
        // The tax number has its own row; the assessment type is no amount to type in.
        if (name.contains(QLatin1String("_TXT")) || name.contains(QLatin1String("_INT")))
            continue;
        add(QString::fromUtf8(line.satz), QString::fromUtf8(line.titel));
    }
    // Every row whole beside its label, the rows scrolling only up and down.
    for (QLineEdit* e : m_fields)
        e->setMinimumWidth(140);
    m_richtung->setMinimumWidth(140);
    scroll->setMinimumWidth(rows->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("fehler"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_error->hide();
    l->addWidget(m_error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Bescheid prüfen"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("pruefen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &BescheidpruefungPapierbescheidDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
}

int BescheidpruefungPapierbescheidDialog::exec() { return QorServices::execDialog(this, windowTitle()); }

void BescheidpruefungPapierbescheidDialog::accept()
{
    const QString error = store();
    if (!error.isEmpty()) {
        // What was typed stays in the fields for the user to mend.
        m_error->setText(error);
        m_error->show();
        return;
    }
    QDialog::accept();
}

QString BescheidpruefungPapierbescheidDialog::store()
{
    Vezave* v0 = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const QDate day = QDate::fromString(m_fields.value(QStringLiteral("datum"))->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!day.isValid())
        return QStringLiteral("Bitte geben Sie das Datum des Bescheids im Format TT.MM.JJJJ ein.");
    if (day > zDate::today().toQDate())
        return QStringLiteral("Das Datum des Bescheids liegt in der Zukunft. Bitte prüfen Sie Ihre Eingabe.");
    if (day.year() <= steuerjahrDesModus())
        return QStringLiteral("Ein Bescheid für %1 kann frühestens im Jahr %2 ergangen sein. Bitte prüfen Sie das Datum.")
            .arg(steuerjahrDesModus())
            .arg(steuerjahrDesModus() + 1);
    const QString amountText = m_fields.value(QStringLiteral("betrag"))->text().trimmed();
    const EuroType amount = amountText.isEmpty() ? EuroType::fromCent(0) : EuroType::fromString(amountText);
    if (amount.isNull() || amount.getCent() < 0)
        return QStringLiteral("Bitte geben Sie den Betrag der Erstattung oder Nachzahlung ohne Vorzeichen ein, z. B. 1.234,56.");
    QMap<QString, QString> records;
    auto plain = [](const EuroType& e) { return QString::number(e.getCent() / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(qAbs(e.getCent() % 100), 2, 10, QLatin1Char('0')); };
    // A refund is negative in a notice's data set, a payment positive.
    const bool refund = m_richtung->currentIndex() == 0;
    records.insert(QLatin1String(ElsterBDS::Festsetzung), (refund && amount.getCent() > 0 ? QStringLiteral("-") : QString()) + plain(amount));
    for (const Bds003_::Posten& line : Bds003_::posten()) {
        QLineEdit* e = m_fields.value(QString::fromUtf8(line.satz));
        if (!e || e->text().trimmed().isEmpty())
            continue;
        const EuroType value = EuroType::fromString(e->text());
        if (value.isNull())
            return QStringLiteral("„%1“ ist kein Betrag: %2. Bitte geben Sie ihn in Euro ein, z. B. 1.234,56.")
                .arg(QString::fromUtf8(line.titel), e->text().trimmed().toHtmlEscaped());
        QString text = plain(EuroType::fromCent(qAbs(value.getCent())));
        if (value.getCent() < 0)
            text.prepend(QLatin1Char('-'));
        records.insert(QString::fromUtf8(line.satz), text);
    }
    const QString stnr = m_fields.value(QStringLiteral("steuernummer"))->text().trimmed();
    if (!stnr.isEmpty()) {
        // Checked as the tax number of the personal data is, in the form of the office's state.
        const int index = m_owner == QorServices::BesitzerEhegatte ? 1 : 0;
        DatenBase* ad = v0 ? v0->GetDB(QStringLiteral("Ad_[M]\\Ad0031_[%1]").arg(index), true, false, true) : nullptr;
        const QString fault = Forms::Checks::steuernummer(stnr, ad ? ad->getValue(QStringLiteral("ad31_Bundesland")).toInt() : 0);
        if (!fault.isEmpty())
            return fault;
        records.insert(QStringLiteral("0600701"), stnr);
    }
    // Kept apart from the notices the office sent: the check calls it a paper notice.
    records.insert(QStringLiteral("Herkunft"), QStringLiteral("Papier"));
    records.insert(QStringLiteral("Bescheiddatum"), day.toString(Qt::ISODate));
    records.insert(QStringLiteral("Veranlagungsjahr"), QString::number(steuerjahrDesModus()));
    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    DatenBase* list = v ? v->GetDB(m_owner == QorServices::BesitzerEhegatte ? QStringLiteral("Losst_[M]\\Bds0002_")
                                                                             : QStringLiteral("Losst_[M]\\Bds0001_"),
                                   false, true, true)
                        : nullptr;
    if (!list)
        return QStringLiteral("Der Bescheid konnte nicht im Fall gespeichert werden.");
    const ElsterAPI::VezavebescheidData data(stnr, QDateTime(day, QTime(0, 0)), records);
    if (!ElsterBDSListe_::appendBescheid(list, ElsterAPI::Vezavebescheid(data), ElsterAPI::VezavebescheidPDF()))
        return QStringLiteral("Der Bescheid konnte nicht im Fall gespeichert werden.");
    v->Losst();   // the case's view of its notices takes the new one in
    v->SetSichernNoetig();
    // The check that follows shows the notice just typed, whatever its date.
    BescheidpruefungWizardData::waehleBescheid(m_owner, list->childrenNamed(QStringLiteral("Bds0003_")).size() - 1);
    return QString();
}

void BescheidpruefungPapierbescheidDialog::run(QorServices::BesitzerType owner, QWidget* parent)
{
    BescheidpruefungPapierbescheidDialog dialog(owner, parent);
    {
        QorServices::DarkenWidgetRAII darken(rs_getCommonMainWindow());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    BescheidpruefungWizard wizard(QString(), dialog.m_owner, nullptr);
    wizard.showWizzard();
}

} // namespace QOR
