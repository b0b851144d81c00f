#include "kgui20/casefile/rsfalleigenschaften.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorservices512/interaction.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

namespace {
rsFallEigenschaftenCall g_last;
} // namespace

int rs_showFallEigenschaften(rsOptionsDict* dict, bool, int kind, int page, QWidget* parent, bool, bool, const QString& title)
{
    g_last.kind = kind;
    g_last.page = page;
    ++g_last.calls;
    rsOptionsDict* source = dict ? dict : rsOptionsGlobal::getOptionsDict(QStringLiteral("FileProperties"));
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("rsFallEigenschaften"));
    dlg.setWindowTitle(title.isEmpty() ? QStringLiteral("Falleigenschaften") : title);
    auto* form = new QFormLayout(&dlg);
    auto value = [source](const char* key) { return source ? source->getData(QLatin1String(key)).toString() : QString(); };
    form->addRow(QStringLiteral("Fallname:"), new QLabel(value("FallName"), &dlg));
    form->addRow(QStringLiteral("Speicherort:"), new QLabel(value("FallSpeicherort"), &dlg));
    form->addRow(QStringLiteral("Musterfall:"), new QLabel(value("Musterfall").toInt() ? QStringLiteral("ja") : QStringLiteral("nein"), &dlg));
    form->addRow(QStringLiteral("Passwortschutz:"),
                 new QLabel(value("FallPasswortschutz") == QLatin1String("aktiviert") ? QStringLiteral("aktiviert")
                                                                                     : QStringLiteral("nicht aktiviert"),
                            &dlg));
    if (kind == 1)
        form->addRow(new QLabel(QStringLiteral("Der Fall gehört zur Mandantenverwaltung."), &dlg));
    else if (kind == 2)
        form->addRow(new QLabel(QStringLiteral("Der Fall gehört zur Plattform des Vereins."), &dlg));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    form->addRow(buttons);
    return QorServices::execDialog(&dlg, dlg.windowTitle());
}

rsFallEigenschaftenCall rs_lastFallEigenschaftenCall() { return g_last; }
