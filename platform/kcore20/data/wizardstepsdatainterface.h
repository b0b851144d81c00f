#pragma once
#include <QObject>
#include <QString>

namespace QOR {
// Base of the one data object that all steps of a step wizard share.
class WizardStepsDataInterface : public QObject
{
    Q_OBJECT
public:
    explicit WizardStepsDataInterface(const QString& name, QObject* parent = nullptr) : QObject(parent)
    {
        setObjectName(name);
    }
    ~WizardStepsDataInterface() override = default;
    // Back to the state of a fresh run.
    virtual void resetData() {}
};
} // namespace QOR
