#pragma once
#include "kgui20/wizards/qoroverlaywizzardpage.h"
#include <QString>

// A page of a takeover wizard built from its dialog resource: the caption is read from the
// resource before the page text, and the text itself once, on the first show.
class DueResourcePage : public qorOverlayWizzardPage
{
    Q_OBJECT
public:
    DueResourcePage(qorOverlayWizzardBase* wizzard, const zResId& resId);
    void doBeforeShow() override;
    // Reads the page's dialog text (with its run-time fragments) once.
    int tryToReadXml() override;
    QString titleHtml() const { return m_titleHtml; }
    // Texts are expanded with the wizard's data (its "due_" variables) and, for the section
    // sums, the case the section toggles were built from.
    QString expandXmlText(const QString& text) override;

protected:
    // The case the section toggles come from; the active one unless a wizard says otherwise.
    virtual DatenBase* sectionCase() const;
    QString pageText() const;
    QString m_orgCaption;
    QString m_titleHtml;
    bool m_read = false;
};
