#include "dialogmanager.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kcore20/data/datenbase.h"
#include "qorservices512/interaction.h"
#include <QHash>
#include <memory>

namespace Manager {

DialogManager* DialogManager::instance(int type)
{
    static QHash<int, std::shared_ptr<DialogManager>> managers;
    auto& m = managers[type];
    if (!m)
        m = std::make_shared<DialogManager>();
    return m.get();
}

QString DialogManager::openDialog(const QString& naviPath, int, const QString&, const QString&, bool& ok)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    ok = tree && !naviPath.isEmpty() && tree->getNode(naviPath);
    if (ok)
        m_opened << naviPath;
    return ok ? naviPath : QString();
}

Elements::Controller::DialogController* DialogManager::createDialogController(const Elements::Controller::ServiceProvider& provider,
                                                                           void*)
{
    rsNaviTreeBase_* tree = rs_getNaviTree();
    rsNaviNode* node = tree && !provider.naviPath().isEmpty() ? tree->getNode(provider.naviPath()) : nullptr;
    if (!node || node->getDlgPath().isEmpty())
        return nullptr;
    const QString naviPath = node->getDlgPath();
    auto controls = [naviPath]() {
        QVector<Elements::Controller::DialogController::Control> out;
        rsNaviTreeBase_* t = rs_getNaviTree();
        if (rsNaviNode* n = t ? t->getNode(naviPath) : nullptr)
            for (const auto& field : n->getFields())
                out.append({field.first, field.second});
        return out;
    };
    const QString dataPath = provider.dataPath();
    auto values = [dataPath](const QString& variable) {
        rsNaviTreeBase_* t = rs_getNaviTree();
        DatenBase* data = t && !dataPath.isEmpty() ? t->getDB(QorServices::NaviPath(dataPath)) : nullptr;
        return data ? data->getValue(variable).getText() : QString();
    };
    return new Elements::Controller::DialogController(provider, controls, values);
}

void DialogManager::resetForTests()
{
    m_observer = nullptr;
    m_opened.clear();
}

} // namespace Manager

namespace Container {

DialogWindow::DialogWindow(Manager::DialogManager* manager, QWidget* parent) : QWidget(parent), m_manager(manager) {}

DialogWindow::~DialogWindow()
{
    if (m_manager && m_manager->observer() == this)
        m_manager->setObserver(nullptr);
}

ModalDialogContainer::ModalDialogContainer(Manager::DialogManager* manager, DialogWindow* window, QWidget* parent)
    : QDialog(parent), m_manager(manager), m_window(window)
{
}

int ModalDialogContainer::exec()
{
    const QStringList opened = m_manager ? m_manager->openedPaths() : QStringList();
    return QorServices::execDialog(this, opened.isEmpty() ? QString() : opened.last());
}

} // namespace Container
