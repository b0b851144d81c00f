#pragma once
#include "kgui20/dataview/zwindialog.h"

class qorOverlayWizzardBase;

// One page of an overlay wizard: a plain widget page with the wizard's hooks.
class qorOverlayWizzardPage : public zWinDialog
{
    Q_OBJECT
public:
    qorOverlayWizzardPage(qorOverlayWizzardBase* wizzard, const zResId& resId, QObject* editData, int sizeValue = 0);

    int pageId() const { return resId().id(); }
    qorOverlayWizzardBase* wizzard() const { return m_wizzard; }

    // true = input accepted, the wizard moves on.
    virtual bool eingabeOk() { return true; }
    // true = the user may go back from this page.
    virtual bool zurueckOk() { return true; }
    // 4 = forward enabled, 2 = disabled.
    virtual int progressAllowed() { return 4; }
    // Before the page is shown: overrides set their captions and then call the base, which
    // runs initBeforeShow and fills the controls.
    virtual void doBeforeShow();
    virtual void doAfterShow() {}
    virtual void initBeforeShow() {}
    // After an entry the wizard's buttons follow the page (an entry may allow going on).
    using zWinDialog::postEditGui;
    int postEditGui(const QString& name) override;

    void setBtnVorwaertsText(const QString& text) { m_forwardText = text; }
    QString btnVorwaertsText() const { return m_forwardText; }
    int sizeValue() const { return m_sizeValue; }

private:
    qorOverlayWizzardBase* m_wizzard;
    QString m_forwardText;
    int m_sizeValue;
    bool m_xmlTried = false;
};
