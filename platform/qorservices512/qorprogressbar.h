#pragma once
#include <QString>

namespace QorServices {

// The program's one progress display for long work. A modal question pauses it and resumes
// it afterwards.
class QorProgressBar
{
public:
    static void start(const QString& text, int maximum);
    static void setValue(int value);
    static void stop();
    static bool isRunning();   // started and not stopped (paused or not)
    static bool isPaused();
    static int value();
    static QString text();

    // Pauses a running display; answers whether one was running (only then resume it).
    static bool pauseProgressBar();
    static void resumeProgressBar();
};

} // namespace QorServices
