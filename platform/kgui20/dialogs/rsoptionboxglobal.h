#pragma once
#include <QString>

class QWidget;

// A hint box of an option page with "do not show again": shown while the option exists and its
// do-not-ask-again mark is not set.
class rsOptionBoxGlobal
{
public:
    static void showOnce(QWidget* parent, const QString& option);
};
