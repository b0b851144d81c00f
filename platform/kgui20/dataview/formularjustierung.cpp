#include "kgui20/dataview/formularapp.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/interaction.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace {
const QString Printer = QStringLiteral("Printer");

QDoubleSpinBox* millimetres(QWidget* parent, const QString& name, int tenths)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-20.0, 20.0);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(qBound(-200, tenths, 200) / 10.0);
    return box;
}
} // namespace

bool FormularTypeBase::openFormularjustierung(QWidget* parent)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    const int right = o->getOptionInt(QStringLiteral("JustierungRechts"), Printer);
    const int down = o->getOptionInt(QStringLiteral("JustierungUnten"), Printer);
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("rsFormularjustierung"));
    dlg.setWindowTitle(QStringLiteral("Formularjustierung"));
    auto* form = new QFormLayout(&dlg);
    form->addRow(new QLabel(QStringLiteral("Druckt Ihr Drucker die Formulare versetzt, verschieben Sie den Ausdruck hier. "
                                           "Negative Werte verschieben nach links bzw. oben."),
                            &dlg));
    QDoubleSpinBox* r = millimetres(&dlg, QStringLiteral("rechts"), right);
    QDoubleSpinBox* d = millimetres(&dlg, QStringLiteral("unten"), down);
    form->addRow(QStringLiteral("Nach rechts:"), r);
    form->addRow(QStringLiteral("Nach unten:"), d);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (QorServices::execDialog(&dlg, dlg.windowTitle()) != QDialog::Accepted)
        return false;
    const int newRight = qRound(r->value() * 10), newDown = qRound(d->value() * 10);
    if (newRight == right && newDown == down)
        return false;
    o->updateOptionData(QStringLiteral("JustierungRechts"), Printer, newRight);
    o->updateOptionData(QStringLiteral("JustierungUnten"), Printer, newDown);
    return true;
}
