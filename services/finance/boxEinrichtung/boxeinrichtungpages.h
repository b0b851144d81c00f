#pragma once
#include "kgui20/wizards/qoroverlaywizzardpage.h"

class BoxBearbeitungWizard_;
class BoxEinrichtungWizard_;
class QCheckBox;
class QTimer;
class rsCloudLoginWidget;

// Introduction with the video.
class BoxEinrichtungPage1 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 21536 };
    BoxEinrichtungPage1(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data);
public slots:
    void showVideo();
};

// The login; the account must be the one of the case's banking service.
class BoxEinrichtungPage2 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 21537 };
    BoxEinrichtungPage2(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data);
    bool eingabeOk() override;
    void doBeforeShow() override;
    void doAfterShow() override;
    rsCloudLoginWidget* loginWidget() const { return m_login; }
public slots:
    void runCloudLogin();

private:
    BoxEinrichtungWizard_* m_data;
    rsCloudLoginWidget* m_login;
};

// The scan-app tip: asks the account every 10 s whether the app is used and moves on by
// itself once it is.
class BoxEinrichtungPage3 : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    enum { Id = 21538, PollMs = 10000 };
    BoxEinrichtungPage3(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data);
    bool eingabeOk() override;
    bool zurueckOk() override;
    void doBeforeShow() override;
    QTimer* pollTimer() const { return m_timer; }
    bool appDetected() const { return m_detected; }
    // One poll (the timer's step).
    void checkScanAppState();

private:
    QTimer* m_timer;
    bool m_detected = false;
};

class BoxEinrichtungPage4 : public qorOverlayWizzardPage
{
public:
    enum { Id = 21539 };
    BoxEinrichtungPage4(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data);
    void doBeforeShow() override {}
};

class BoxEinrichtungPage5 : public qorOverlayWizzardPage
{
public:
    enum { Id = 21540 };
    BoxEinrichtungPage5(qorOverlayWizzardBase* wizard, BoxEinrichtungWizard_* data);
};

// The edit page: use the box, use it with the banking product; the scan-app state is shown.
class BoxBearbeitungPage1 : public qorOverlayWizzardPage
{
public:
    enum { Id = 21591 };
    BoxBearbeitungPage1(qorOverlayWizzardBase* wizard, BoxBearbeitungWizard_* data);
    void DatenBase_Get() override;
    void DatenBase_Set() override;
    QCheckBox* verwenden() const { return m_verwenden; }
    QCheckBox* mitBrelquist() const { return m_mitBrelquist; }
    QCheckBox* appBenutzt() const { return m_app; }

private:
    BoxBearbeitungWizard_* m_data;
    QCheckBox* m_verwenden;
    QCheckBox* m_mitBrelquist;
    QCheckBox* m_app;
};
