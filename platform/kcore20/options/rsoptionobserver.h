#pragma once
#include <QObject>

// Signals of the options store for settings the GUI follows at once.
class rsOptionObserver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void fontSizeChanged(int delta);
    // An option was stored, changed for the run or removed.
    void optionsDataChanged();
};
