#include "kgui20/backstage/backstagedialogs.h"
#include <QCoreApplication>
#include <QLabel>
#include <memory>

namespace QOR {

BackstageDialogsInterface::BackstageDialogsInterface(const QString& key, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_key(key)
    , m_title(title)
{
    setObjectName(key);
}

BackstageDialogsInterface::~BackstageDialogsInterface() = default;

QLabel* BackstageDialogsInterface::createDialogLabel() { return new QLabel(m_title, this); }

namespace {
std::unique_ptr<BackstageDialogs>& registry()
{
    static std::unique_ptr<BackstageDialogs> r;
    return r;
}
} // namespace

BackstageDialogs* BackstageDialogs::instance()
{
    if (!registry())
        registry().reset(new BackstageDialogs());
    return registry().get();
}

void BackstageDialogs::reset() { registry().reset(); }

BackstageDialogs::~BackstageDialogs()
{
    // Widgets outlive no application: at program exit the pages go with the process.
    if (!QCoreApplication::instance())
        return;
    for (const QPointer<BackstageDialogsInterface>& p : qAsConst(m_pages))
        delete p.data();
}

void BackstageDialogs::registerDialog(BackstageDialogsInterface* page, const QString& key)
{
    if (!page)
        return;
    if (m_pages.contains(key)) {
        if (m_pages.value(key) != page)
            delete m_pages.value(key).data();
        m_order.removeAll(key);
    }
    m_pages.insert(key, page);
    m_order << key;
}

BackstageDialogsInterface* BackstageDialogs::dialog(const QString& key) const { return m_pages.value(key).data(); }

QList<BackstageDialogsInterface*> BackstageDialogs::dialogs() const
{
    QList<BackstageDialogsInterface*> out;
    for (const QString& k : m_order)
        if (BackstageDialogsInterface* p = dialog(k))
            out << p;
    return out;
}

} // namespace QOR
