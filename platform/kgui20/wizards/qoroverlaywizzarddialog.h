#pragma once
#include "kgui20/wizards/qoroverlaywizzardbase.h"

// The overlay wizard dialog the program's wizards derive from.
class qorOverlayWizzardDialog : public qorOverlayWizzardBase
{
    Q_OBJECT
public:
    qorOverlayWizzardDialog(QWidget* parent, const QString& title, Qt::WindowFlags flags = Qt::WindowFlags(),
                            int sizeValue = 0, const QString& okCaption = QString());
};
