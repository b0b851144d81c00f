#pragma once
#include <QString>
#include <Qt>

class QWidget;

// The profile properties dialog, opened on a named page.
class rsProfilesPropertiesDlg
{
public:
    struct Start
    {
        QString page;
        Qt::WindowFlags flags;
    };
    static void start(QWidget* parent, const QString& page, Qt::WindowFlags flags);
    static Start lastStart();
    static int startCount();
};
