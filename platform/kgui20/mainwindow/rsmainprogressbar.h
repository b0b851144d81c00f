#pragma once
#include <QString>
#include <QStringList>

// The main window's progress bar for long work on the GUI thread (status bar of the main
// window; without a window only the state is kept). Tests switch on recording and read
// the calls ("start <text> <from> <to> <darken> <show>", "step <n>", "value <n>", "close").
class rsMainProgressBar
{
public:
    static void start(const QString& text, int from, int to, bool darken = true, bool showIt = true);
    static void step(int n = 1);
    static void setValue(int value);
    // Replaces the text shown with the bar (recorded as "text <text>").
    static void setText(const QString& text);
    static void close();
    static bool isVisible();

    static void setRecording(bool on);
    static QStringList recordedCalls();
};
