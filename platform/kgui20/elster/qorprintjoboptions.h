#pragma once
#include <QString>

class QPrinter;

// How the documents of a filing are printed: for whom (owner), which copies (AusfertigungType
// flags), the further switches of the print, and the printer (none: the program's current one).
class qorPrintJobOptions
{
public:
    qorPrintJobOptions(int owner, int ausfertigungen, bool withComputation, int copies, const QString& text)
        : m_owner(owner), m_kinds(ausfertigungen), m_computation(withComputation), m_copies(copies), m_text(text)
    {
    }
    int getBesitzer() const { return m_owner; }
    int getAusfertigungen() const { return m_kinds; }
    bool withComputation() const { return m_computation; }
    int getCopies() const { return m_copies; }
    QString getText() const { return m_text; }
    QPrinter* getPrinter() const { return m_printer; }
    void setPrinter(QPrinter* printer) { m_printer = printer; }

private:
    int m_owner;
    int m_kinds;
    bool m_computation;
    int m_copies;
    QString m_text;
    QPrinter* m_printer = nullptr;
};
