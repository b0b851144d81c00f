#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"

namespace {
struct State
{
    bool visible = false;
    bool recording = false;
    QStringList calls;
};
State& st()
{
    static State s;
    return s;
}
void record(const QString& call)
{
    if (st().recording)
        st().calls << call;
}
} // namespace

void rsMainProgressBar::start(const QString& text, int from, int to, bool darken, bool showIt)
{
    record(QStringLiteral("start %1 %2 %3 %4 %5").arg(text).arg(from).arg(to).arg(darken).arg(showIt));
    st().visible = showIt;
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->progressBarStart(text, from, to, darken, showIt);
}

void rsMainProgressBar::step(int n)
{
    record(QStringLiteral("step %1").arg(n));
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        for (int i = 0; i < n; ++i)
            w->progressBarStep();
}

void rsMainProgressBar::setValue(int value)
{
    record(QStringLiteral("value %1").arg(value));
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->progressBarSetValue(value);
}

void rsMainProgressBar::setText(const QString& text)
{
    record(QStringLiteral("text %1").arg(text));
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->progressBarSetText(text);
}

void rsMainProgressBar::close()
{
    record(QStringLiteral("close"));
    st().visible = false;
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->progressBarStop();
}

bool rsMainProgressBar::isVisible() { return st().visible; }

void rsMainProgressBar::setRecording(bool on)
{
    st().recording = on;
    st().calls.clear();
}

QStringList rsMainProgressBar::recordedCalls() { return st().calls; }
