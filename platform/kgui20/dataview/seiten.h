#pragma once
#include "kgui20/dataview/identifikator.h"
#include <QString>

// One printable page of the active case, as the form test writes it into a folder: a form
// into "<name><postfix>.frm", a general attachment (id kind 2) into "<name><postfix>.anl".
class Seiten
{
public:
    explicit Seiten(const Identifikator& id) : m_id(id) {}
    // The identifier names a page of the printout (a form number or a form name).
    static bool isSeite(const Identifikator& id);
    bool isAnlage() const { return m_id.formular.isEmpty() && m_id.idType == 2; }
    // The file name without postfix and extension.
    QString fileBaseName() const;
    // Writes the page's text (UTF-8) whole into folder (ending with a separator); with a
    // postfix (an eDaten run) also appends the page's line to "elsterdata<postfix>.xml".
    // False when the page had nothing to print or a file could not be written.
    bool testOut(const QString& folder, const QString& postfix) const;

private:
    Identifikator m_id;
};
