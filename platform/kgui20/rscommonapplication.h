#pragma once
#include "kgui20/dialogs/filterlist.h"
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>

// The framework's application: a QApplication whose main() runs the hooks and the event loop.
class rsCommonApplication : public QApplication
{
    Q_OBJECT
public:
    rsCommonApplication(int& argc, char** argv, bool guiLess);
    ~rsCommonApplication() override;

    static rsCommonApplication* instance();

    // Runs initProgramMode, initAllLocal, createMainWindow (shown and kept as the common main
    // widget), the event loop, destroyMainWindow and exitAllLocal. An exception that escaped an
    // event handler ends the loop and is thrown on from here.
    int main();
    int exitCode() const { return m_exitCode; }
    QWidget* commonMainWidget() const { return m_mainWidget; }
    // Brings the main widget to the front (shown, raised, active); counted for tests.
    static void activateMainWidget();
    static int mainWidgetActivations();

    bool notify(QObject* receiver, QEvent* event) override;
    // Writes the options store to disk (the run-only values stay in memory).
    void saveSettings(bool withWindows);

    // Case-file extension of a program mode (with its point, ".tl20"); of the current mode.
    static QString fileExtensionForModi(unsigned long mode);
    static QString getCurrentFileExtensionWithPoint(void* reserved = nullptr, bool withPoint = true);
    // Short description of the current mode's case files for file names ("EÜR"; with the year
    // "EÜR 2020"); empty for the income-tax return, whose files need none.
    static QString getCurrentFileModiShortFileDescription(void* reserved, bool withYear, bool forFileName);
    // name followed by " - " and the mode's description (name alone when the mode has none).
    static QString getCurrentFileModiShortFileDescription(const QString& name, unsigned long mode);
    // The file types the open dialog offers: kind 1 this year's case files of the current mode,
    // kind 2 also the previous year's.
    static QOR::filterList getFileOpenTypes(int kind);
    // The previous year's case files of the active mode ("Vorjahresdateien (*.tl19)").
    static QOR::filterList getFileTypeLastYearActMode();
    // The case-file extension of the active mode (with its point when withPoint); *known is
    // false, and the text empty, while no mode is active.
    static QString getModiActiveFileExtensionWithPoint(bool withPoint, bool* known, bool reserved);

    // Test seam: called once the main window is shown, before the event loop starts.
    static void setRunHook(std::function<void(rsCommonApplication&)> hook);

    // Ends the program without a question (on SIGTERM, SIGINT and SIGHUP, which main() hands
    // to this through the event loop): unsaved changes stay in the autosave copy for the next
    // start, the lock file is released and the exit code is 0.
    void endWithoutInteraction(int signal);
    bool endsWithoutInteraction() const { return m_endsWithoutInteraction; }

protected:
    virtual void initProgramMode() = 0;
    virtual QWidget* createMainWindow() = 0;
    virtual void destroyMainWindow() = 0;
    virtual void initAllLocal() = 0;
    virtual void exitAllLocal() = 0;

    // The regression run of the test mode ended the program (its exit code: 1 after an error line).
    bool testRunEnded() const { return m_testRunEnded; }

private:
    // Test mode: runs the window's regression test; true when the run ends the program.
    bool runTestMode();
    void watchTerminationSignals(bool on);
    bool m_testRunEnded = false;
    QPointer<QWidget> m_mainWidget;
    class QSocketNotifier* m_signalNotifier = nullptr;
    bool m_endsWithoutInteraction = false;
    int m_exitCode = 0;
    std::exception_ptr m_escaped;
};

// Ends the program: the event loop stops once the events now queued have run.
void rs_quitApplication();
// Hides the main widget and ends the program the same way.
void rs_quitOrHideApplication();
// How often the program was asked to end in this run (tests).
int rs_quitRequests();

// The framework's fault translator: turns a processor fault of the calling thread into an
// rsFaultException, which ends the event loop and reaches the program's crash handling.
void trans_func(unsigned int code, void* info);
