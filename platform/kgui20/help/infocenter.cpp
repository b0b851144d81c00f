#include "kgui20/help/infocenter.h"
#include "QorSdkGui/button.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace QOR {

Infocenter::Infocenter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Infocenter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_upperArea = new QVBoxLayout();
    m_centerArea = new QVBoxLayout();
    m_lowerArea = new QVBoxLayout();
    m_tabWidget = new QTabWidget(this);
    layout->addLayout(m_upperArea);
    layout->addLayout(m_centerArea);
    layout->addWidget(m_tabWidget, 1);
    layout->addLayout(m_lowerArea);
}

void Infocenter::forget(int type)
{
    if (QWidget* old = m_widgets.value(type))
        delete old;
    m_widgets.remove(type);
    for (QVector<int>* v : {&m_upper, &m_center, &m_lower, &m_tabs})
        v->removeAll(type);
}

void Infocenter::place(QVBoxLayout* area, QVector<int>& types, QWidget* widget, int type)
{
    if (!widget)
        return;
    forget(type);
    widget->setParent(this);
    area->addWidget(widget);
    types.append(type);
    m_widgets.insert(type, widget);
}

void Infocenter::addUpperWidget(QWidget* widget, int type) { place(m_upperArea, m_upper, widget, type); }
void Infocenter::addCenterWidget(QWidget* widget, int type) { place(m_centerArea, m_center, widget, type); }
void Infocenter::addLowerWidget(QWidget* widget, int type) { place(m_lowerArea, m_lower, widget, type); }

void Infocenter::addTabContent(QWidget* widget, int type, const QString& title)
{
    if (!widget)
        return;
    forget(type);
    m_tabWidget->addTab(widget, title);
    m_tabs.append(type);
    m_widgets.insert(type, widget);
}

QWidget* Infocenter::getWidget(int type) const { return m_widgets.value(type); }

void Infocenter::showTab(int type)
{
    const int i = m_tabs.indexOf(type);
    if (i >= 0)
        m_tabWidget->setCurrentIndex(i);
}

int Infocenter::currentTab() const
{
    const int i = m_tabWidget->currentIndex();
    return i >= 0 && i < m_tabs.size() ? m_tabs[i] : -1;
}

void Infocenter::setTabBarAutoHide(bool on) { m_tabWidget->setTabBarAutoHide(on); }
bool Infocenter::tabBarAutoHide() const { return m_tabWidget->tabBarAutoHide(); }

QStringList Infocenter::tabTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_tabWidget->count(); ++i)
        titles << m_tabWidget->tabText(i);
    return titles;
}

InfocenterPanel::InfocenterPanel(const QString& heading, QWidget* parent) : QWidget(parent), m_heading(heading)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(heading, this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
}

VezaveTachoTool::VezaveTachoTool(QWidget* parent) : InfocenterPanel(QStringLiteral("Steuer-Tacho"), parent)
{
    auto* button = new QOR::Button(QStringLiteral("Steuertacho anzeigen"), this);
    button->setObjectName(QStringLiteral("VezaveTachoButton"));
    layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [] {
        if (rsCommonMainWindow* w = rs_getCommonMainWindow())
            w->specialAction(QStringLiteral("rsTachoOpen"));
    });
}

} // namespace QOR
