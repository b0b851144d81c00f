#pragma once
#include <QWidget>

namespace QOR {

// The tax slider panel of the info center. Its sliders are not built yet: the panel says so.
class TaxSliderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TaxSliderWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Panels made so far in this run.
    static int instances();
};

} // namespace QOR
