#include "inputdialog.h"
#include "interaction.h"
#include <QInputDialog>

namespace QorServices {

double getDouble(QWidget* parent, const QString& title, const QString& label, double value, double minimum,
                 double maximum, int decimals, bool* ok)
{
    QInputDialog d(parent);
    d.setObjectName(QStringLiteral("InputDialog"));
    d.setInputMode(QInputDialog::DoubleInput);
    d.setWindowTitle(title);
    d.setLabelText(label);
    d.setDoubleDecimals(decimals);
    d.setDoubleRange(minimum, maximum);
    d.setDoubleValue(value);
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Abbrechen"));
    const bool confirmed = execDialog(&d, label) == QDialog::Accepted;
    if (ok)
        *ok = confirmed;
    return confirmed ? d.doubleValue() : value;
}

} // namespace QorServices
