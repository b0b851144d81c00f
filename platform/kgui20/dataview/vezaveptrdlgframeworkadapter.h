#pragma once
#include "qordialogframeworkcore512/elements.h"
#include <QObject>

// Tax-data adapter of the dialog framework and its table-edit variants.
class VezavePtrDlgFrameworkAdapter : public QObject, public Elements::DatabaseAccess
{
    Q_OBJECT
public:
    explicit VezavePtrDlgFrameworkAdapter(QObject* parent = nullptr) : QObject(parent) {}
    QVariant value(const QString& path) const override;
    bool setValue(const QString& path, const QVariant& value) override;
};

class EuroTableEditDatabaseAccess : public VezavePtrDlgFrameworkAdapter
{
    Q_OBJECT
public:
    explicit EuroTableEditDatabaseAccess(VezavePtrDlgFrameworkAdapter* base) : m_base(base) {}
    VezavePtrDlgFrameworkAdapter* base() const { return m_base; }

private:
    VezavePtrDlgFrameworkAdapter* m_base;
};

class EuroTableEditFkDatabaseAccess : public VezavePtrDlgFrameworkAdapter
{
    Q_OBJECT
public:
    explicit EuroTableEditFkDatabaseAccess(VezavePtrDlgFrameworkAdapter* base) : m_base(base) {}
    VezavePtrDlgFrameworkAdapter* base() const { return m_base; }

private:
    VezavePtrDlgFrameworkAdapter* m_base;
};

// System object of the dialog framework: receives every link the link dispatcher raises.
class DialogFrameworkSystemImpl : public QObject, public Elements::ISystem
{
    Q_OBJECT
public:
    explicit DialogFrameworkSystemImpl(QObject* parent = nullptr) : QObject(parent) {}
    void setVezavePtrAccess(VezavePtrDlgFrameworkAdapter* access) { m_access = access; }
    VezavePtrDlgFrameworkAdapter* vezavePtrAccess() const { return m_access; }
    QStringList receivedLinks() const { return m_links; }

public slots:
    void onLink(const QObject* sender, const QString& url, const QString& extra);

private:
    VezavePtrDlgFrameworkAdapter* m_access = nullptr;
    QStringList m_links;
};

namespace Tellumar {
class TellumarDialogFrameworkSystemImpl : public DialogFrameworkSystemImpl
{
    Q_OBJECT
public:
    using DialogFrameworkSystemImpl::DialogFrameworkSystemImpl;
};
} // namespace Tellumar
