/*
 * Keeps the state of the progress display in one record for the whole program, which the static
 * methods read and change. start and stop replace the record; setValue, pause and resume act only
 * while it is running.
 */
#include "qorprogressbar.h"
#include <QCoreApplication>

namespace QorServices {

namespace {
struct State
{
    bool running = false;
    bool paused = false;
    int value = 0;
    int maximum = 0;
    QString text;
};
State& st()
{
    static State s;
    return s;
}
} // namespace

void QorProgressBar::start(const QString& text, int maximum)
{
    st() = State();
    st().running = true;
    st().text = text;
    st().maximum = maximum;
}

void QorProgressBar::setValue(int value)
{
    if (st().running)
        st().value = value;
}

void QorProgressBar::stop() { st() = State(); }
bool QorProgressBar::isRunning() { return st().running; }
bool QorProgressBar::isPaused() { return st().paused; }
int QorProgressBar::value() { return st().value; }
QString QorProgressBar::text() { return st().text; }

bool QorProgressBar::pauseProgressBar()
{
    // Also false when already paused, so of two nested questions just the outer one resumes the
    // display.
    if (!st().running || st().paused)
        return false;
    st().paused = true;
    return true;
}

void QorProgressBar::resumeProgressBar()
{
    if (st().running)
        st().paused = false;
}

} // namespace QorServices
