#pragma once
#include <QObject>
#include <QStringList>

namespace QOR {

// The framework's filing agent: one per run, made on first demand, it carries the print and
// filing requests of the filing pages.
class AbgabeAgent : public QObject
{
    Q_OBJECT
public:
    // The agent; with create false null while none was made.
    static AbgabeAgent* instance(bool create);
    // Frees the agent (a later instance(true) makes a new one).
    static void kill();

    // Texts handed to the agent before a matching model is set (print kinds).
    void addRequest(const QString& text) { m_requests << text; }
    QStringList requests() const { return m_requests; }

private:
    AbgabeAgent() = default;
    QStringList m_requests;
};

} // namespace QOR
