#pragma once
#include <QObject>
#include <QStringList>
#include <memory>

namespace QOR {

class AbgabeFormModel;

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
    virtual void addRequest(const QString& text) { m_requests << text; }
    QStringList requests() const { return m_requests; }

    int getBesitzer() const { return m_owner; }
    void setBesitzer(int owner) { m_owner = owner; }
    // The models of the printout for the tax office and of the copy; the agent owns them and
    // each takes the print kind last handed to the agent.
    void setFormModel(AbgabeFormModel* model);
    void setCopyFormModel(AbgabeFormModel* model);
    AbgabeFormModel* formModel() const { return m_model.get(); }
    AbgabeFormModel* copyFormModel() const { return m_copyModel.get(); }
    ~AbgabeAgent() override;

private:
    AbgabeAgent();
    QStringList m_requests;
    int m_owner = 0;
    std::unique_ptr<AbgabeFormModel> m_model;
    std::unique_ptr<AbgabeFormModel> m_copyModel;
};

} // namespace QOR
