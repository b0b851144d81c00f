#pragma once
#include <QString>
#include <Qt>

class QWidget;

// Brings the backstage back after a failed action: an action arms the guard when it failed,
// and the guard's end asks the main window for the backstage, which comes after the current
// event (and any closing dialog) is done.
class BackstageReshowGuard
{
public:
    BackstageReshowGuard() = default;
    ~BackstageReshowGuard();
    BackstageReshowGuard(const BackstageReshowGuard&) = delete;
    BackstageReshowGuard& operator=(const BackstageReshowGuard&) = delete;

    void arm() { m_armed = 1; }
    bool isArmed() const { return m_armed != 0; }

private:
    int m_armed = 0;
};
