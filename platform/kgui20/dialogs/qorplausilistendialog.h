#pragma once
#include <QString>

class QWidget;

// The plausibility lists of the case (input check, hints, ELSTER check, theme overviews) as a
// dialog or as a flyout. Only one of each form is open; it remembers its filter mode.
struct qorPlausilistenOpenCall
{
    QString title;
    unsigned long filterMode = 0;
    unsigned long buttons = 0;
    bool flag = false;
    int owner = 0;
};

class qorPlausilistenDialog
{
public:
    static void open(QWidget* parent, const QString& title, unsigned long filterMode, unsigned long buttons, bool flag,
                     bool modal, int owner);
    static void kill();
    // Filter mode of the open list; 0 when none is open.
    static unsigned long GetFiltermode();
    static bool isOpen();
    static qorPlausilistenOpenCall lastOpen();
    static int killCount();
    static void resetForTests();
};

class qorPlausilistenFlyout
{
public:
    static void open(QWidget* parent, const QString& title, unsigned long filterMode, unsigned long buttons, bool flag,
                     bool modal, int owner);
    static void kill();
    static unsigned long GetFiltermode();
    static bool isOpen();
    static qorPlausilistenOpenCall lastOpen();
    static int killCount();
    static void resetForTests();
};
