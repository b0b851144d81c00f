#include "kgui20/elster/qorabgabechoicedialog.h"
#include "kcore20/parser/replacedefbase.h"
#include "qorservices512/interaction.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace QOR {

AbgabeChoiceDialog::AbgabeChoiceDialog(const QString& title, const QList<AbgabeChoiceCore::AbgabeValueType>& available,
                                       const QList<AbgabeChoiceCore::AbgabeValueType>& allowed,
                                       AbgabeChoiceCore::AbgabeValueType actual, bool taxAdviser, int, QWidget* parent)
    : QDialog(parent), m_available(available), m_allowed(allowed)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(title, this));
    if (taxAdviser)
        layout->addWidget(new QLabel(QStringLiteral("Bei dieser Erklärung hat ein Angehöriger eines steuerberatenden Berufes mitgewirkt."),
                                     this));
    AbgabeChoiceCore* core = AbgabeChoiceCore::instance();
    for (AbgabeChoiceCore::AbgabeValueType v : available) {
        auto* b = new QPushButton(rs_replaceMacroText(core->getAbgabeChoiceElement(QorServices::BesitzerStpfl, AbgabeChoiceCore::Title, v, false)),
                                  this);
        b->setObjectName(QStringLiteral("abgabe_%1").arg(int(v)));
        b->setEnabled(allowed.contains(v));
        b->setDefault(v == actual);
        connect(b, &QPushButton::clicked, this, [this, v] { choose(v); });
        layout->addWidget(b);
    }
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
}

int AbgabeChoiceDialog::exec()
{
    const int result = QorServices::execDialog(this);
    if (result != QDialog::Accepted)
        m_chosen = AbgabeChoiceCore::Keine;
    return result;
}

void AbgabeChoiceDialog::choose(AbgabeChoiceCore::AbgabeValueType value)
{
    m_chosen = value;
    accept();
}

} // namespace QOR
