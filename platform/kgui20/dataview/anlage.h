#pragma once
#include "kgui20/dataview/identifikator.h"
#include "kcore20/text/zprintstring.h"
#include <QString>

// A form page of the form viewer with its own content (an RTF text), its titles (variant 0
// and 1) and the person it is for.
class Anlage : public Identifikator
{
public:
    // printData and formPage are the framework's; pages made here carry neither.
    Anlage(const void* printData, int number, const void* formPage, int kind)
        : Identifikator(number, 0, 0, kind, 0)
    {
        Q_UNUSED(printData);
        Q_UNUSED(formPage);
    }
    void setFuer(int person) { m_fuer = person; }
    int fuer() const { return m_fuer; }
    void setTitel(int variant, const QString& title) { m_titel[variant == 1 ? 1 : 0] = title; }
    QString titel(int variant) const { return m_titel[variant == 1 ? 1 : 0]; }
    void setString(const zPrintStringBase& content) { m_text = content.toString(); }
    QString text() const { return m_text; }
    // Pages that carry their own text need no rebuild from the case.
    void rebuildAnlagen() {}

private:
    int m_fuer = 0;
    QString m_titel[2];
    QString m_text;
};
