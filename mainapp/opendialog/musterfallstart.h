#pragma once
#include <QObject>
#include <QPointer>

// Marks the run as generating a sample case ("MusterfallGeneratorAktiv" of "Private", for this
// run only) while the main window opens the configuration file, and takes the mark back when no
// load follows. Otherwise the next real case would be taken for a sample case and lose its
// file name. The after-load step resets the mark itself when the load succeeded.
class MusterfallStart : public QObject
{
    Q_OBJECT
public:
    // Sets the mark and watches the main window's open command (1316).
    static MusterfallStart* begin(QObject* mainWindow);
    // To be called right after the main window was asked to open: settles once the events
    // that request has queued have run.
    void requested();
    static bool isActive();
    static void setActive(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void settleAfterRequest();
    void settle();

private:
    explicit MusterfallStart(QObject* mainWindow);
    QPointer<QObject> m_main;
    bool m_inside = false;
    bool m_seen = false;
};
