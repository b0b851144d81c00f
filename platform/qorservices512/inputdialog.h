#pragma once
#include <QString>

class QWidget;

namespace QorServices {

// Number input of the framework (QInputDialog in its number mode), run through the interaction
// seam as a dialog, so a test works its spin box. ok tells whether the user confirmed.
double getDouble(QWidget* parent, const QString& title, const QString& label, double value, double minimum,
                 double maximum, int decimals, bool* ok);

} // namespace QorServices
