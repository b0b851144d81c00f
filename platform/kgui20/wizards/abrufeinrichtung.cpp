#include "kgui20/wizards/abrufeinrichtung.h"
#include "kgui20/wizards/abrufeinrichtungwizard_.h"
#include "kgui20/wizards/einrichtungsassistenten.h"
#include "kgui20/elster/elstercertificatedialog.h"
#include "kgui20/elster/elstersignaturelist.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

int AbrufVerwaltungDialog::exec()
{
    QorServices::Question q;
    q.kind = QorServices::Question::Choice;
    q.title = QStringLiteral("Datenabruf verwalten");
    q.text = QStringLiteral("Wie möchten Sie Ihre beim Finanzamt gespeicherten Daten abrufen?");
    q.buttons = QStringList{QStringLiteral("Manueller Datenabruf über ELSTER"), QStringLiteral("Abrufservice einrichten oder bearbeiten")};
    q.defaultButton = 1;
    const QorServices::Answer a = QorServices::Interaction::ask(q, [this, &q]() {
        QorServices::Answer real;
        real.button = QorServices::Message::message(m_parent, q.title, q.text, q.buttons, q.defaultButton);
        return real;
    });
    m_target = a.button == 0 ? 0 : a.button == 1 ? 1 : -1;
    return m_target >= 0 ? QDialog::Accepted : QDialog::Rejected;
}

VastEinrichtung::VastEinrichtung(QWidget* parent, bool closedAssistant) : QDialog(parent)
{
    setObjectName(QStringLiteral("VastEinrichtung"));
    setWindowTitle(QStringLiteral("Datenabruf über ELSTER einrichten"));
    auto* l = new QVBoxLayout(this);
    if (closedAssistant)
        l->addWidget(new QLabel(QStringLiteral("Der laufende Belegabruf wurde für die Einrichtung beendet."), this));
    l->addWidget(new QLabel(QStringLiteral("Für den Datenabruf brauchen Sie ein ELSTER-Zertifikat, für das der Abruf beim "
                                           "Finanzamt freigeschaltet ist. Wählen Sie das Zertifikat, mit dem abgerufen wird."),
                            this));
    m_certificates = new QComboBox(this);
    m_certificates->setObjectName(QStringLiteral("zertifikat"));
    l->addWidget(m_certificates);
    auto* add = new QPushButton(QStringLiteral("Zertifikat hinzufügen …"), this);
    add->setObjectName(QStringLiteral("hinzufuegen"));
    l->addWidget(add);
    connect(add, &QPushButton::clicked, this, [this] {
        const int index = ElsterCertificateDialog::add(this);
        fill();
        if (index > 0)
            m_certificates->setCurrentIndex(m_certificates->findData(index));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    l->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const int index = m_certificates->currentData().toInt();
        if (index <= 0) {
            QorServices::Message::message(this, windowTitle(), QStringLiteral("Bitte wählen Sie ein ELSTER-Zertifikat aus."));
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fill();
}

void VastEinrichtung::fill()
{
    const QOR::ElsterSignatureList list;
    m_certificates->clear();
    for (const qorElsterCertificateInfoItem& item : list.items())
        if (!item.isExpired())
            m_certificates->addItem(item.name, item.index);
    const int stored = rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("ElsterAbrufZertifikat"), QStringLiteral("Printer"));
    const int at = m_certificates->findData(stored);
    if (at >= 0)
        m_certificates->setCurrentIndex(at);
}

int VastEinrichtung::exec()
{
    if (QorServices::execDialog(this, windowTitle()) != QDialog::Accepted)
        return QDialog::Rejected;
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionData(QStringLiteral("ElsterAbrufZertifikat"), QStringLiteral("Printer"), m_certificates->currentData().toInt());
    o->updateOptionData(QStringLiteral("ElsterAbrufStart"), QStringLiteral("Printer"), 1);
    QorServices::Message::message(parentWidget(), windowTitle(),
                                  QStringLiteral("Der Datenabruf über ELSTER ist eingerichtet. Ihre Bescheinigungen rufen Sie "
                                                 "über den Belegabruf ab."));
    return QDialog::Accepted;
}

qorAstEinrichtungDialog::qorAstEinrichtungDialog(QWidget* parent, bool closedAssistant) : QDialog(parent)
{
    setObjectName(QStringLiteral("qorAstEinrichtungDialog"));
    setWindowTitle(QStringLiteral("Abrufservice einrichten"));
    auto* l = new QVBoxLayout(this);
    if (closedAssistant)
        l->addWidget(new QLabel(QStringLiteral("Der laufende Belegabruf wurde für die Einrichtung beendet."), this));
    l->addWidget(new QLabel(QStringLiteral("Für diese Personen wird der Abruf der Bescheinigungen beim Finanzamt beantragt. "
                                           "Die Freischaltcodes schickt Ihnen das Finanzamt per Post."),
                            this));
    for (const AbrufEinrichtung_AStPersonInfo& p : AbrufEinrichtungWizard_::getPersonenFromFall())
        if (p.isValid())
            l->addWidget(new QLabel(QStringLiteral("• %1 %2").arg(p.getFirstName(), p.getName()).trimmed(), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton(QStringLiteral("Abruf beantragen"), QDialogButtonBox::AcceptRole);
    l->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int qorAstEinrichtungDialog::exec()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    bool anyone = false;
    for (const AbrufEinrichtung_AStPersonInfo& p : AbrufEinrichtungWizard_::getPersonenFromFall())
        anyone = anyone || p.isValid();
    if (!anyone) {
        QorServices::Message::message(parentWidget(), windowTitle(),
                                      QStringLiteral("Bitte tragen Sie zuerst die persönlichen Angaben ein."));
        return QDialog::Rejected;
    }
    if (!cloud->isLoggedIn()) {
        QorServices::Message::message(parentWidget(), windowTitle(), QStringLiteral("Bitte melden Sie sich zuerst bei Ihrem Konto an."));
        return QDialog::Rejected;
    }
    if (QorServices::execDialog(this, windowTitle()) != QDialog::Accepted)
        return QDialog::Rejected;
    std::unique_ptr<AbrufEinrichtungWizard_> data(new AbrufEinrichtungWizard_);
    data->initVars();
    data->setValue(QStringLiteral("zelmkontoId"), DatenTyp(cloud->accountId().toString()));
    QString title, text;
    data->personenEinrichten(true, title, text);
    if (!text.isEmpty()) {
        QorServices::Message::message(parentWidget(), title, text);
        return QDialog::Rejected;
    }
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AstAktiv"), QStringLiteral("Private"), true);
    QorServices::Message::message(parentWidget(), windowTitle(),
                                  QStringLiteral("Der Abruf ist beantragt. Sobald die Freischaltcodes vorliegen, geben Sie sie hier ein."));
    return QDialog::Accepted;
}

void startAbrufEinrichtung(QWidget* parent)
{
    EinrichtungsAssistenten::noteStarted(QStringLiteral("Abruf"));
    rsCommonMainWindow* w = qobject_cast<rsCommonMainWindow*>(parent);
    if (!w)
        w = rs_getCommonMainWindow();
    if (w)
        w->specialAction(QStringLiteral("openvasteinrichtung"));
    else
        AbrufVerwaltungDialog(parent).exec();
}
