#include "taxsliderwidget.h"
#include <QLabel>
#include <QVBoxLayout>

namespace QOR {
namespace {
int& made()
{
    static int n = 0;
    return n;
}
} // namespace

TaxSliderWidget::TaxSliderWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("TaxSliderWidget"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Diese Funktion steht in dieser Version noch nicht zur Verfügung."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    ++made();
}

int TaxSliderWidget::instances() { return made(); }

} // namespace QOR
