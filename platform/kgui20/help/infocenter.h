#pragma once
#include <QMap>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QTabWidget;
class QVBoxLayout;

namespace QOR {

// Positions of the info center's panels.
enum InfoWidgetType {
    InfoTooltipp = 1,
    InfoSystem = 2,
    InfoMandant = 3,
    InfoKontenplan = 6,
    InfoBookingStarter = 7,
    InfoSurvey = 8,
    InfoTachoTool = 9,
    InfoTachoFrame = 10,
    InfoNews = 11,
    InfoVideos = 12,
    InfoTaxSlider = 13
};

// The side panel of the main window: an upper area, a centre area, tabs and a lower area.
// Panels are handed over without a parent; the info center owns them from then on. One panel
// per type: a second one of a type replaces the first.
class Infocenter : public QWidget
{
    Q_OBJECT
public:
    explicit Infocenter(QWidget* parent = nullptr);

    void addUpperWidget(QWidget* widget, int type);
    void addCenterWidget(QWidget* widget, int type);
    void addLowerWidget(QWidget* widget, int type);
    void addTabContent(QWidget* widget, int type, const QString& title);

    // The panel of a type, null when there is none.
    QWidget* getWidget(int type) const;
    // Brings the tab of a type to the front (nothing when there is none).
    void showTab(int type);
    int currentTab() const;
    void setTabBarAutoHide(bool on);
    bool tabBarAutoHide() const;

    // The types in each area, in the order they were added; the tab titles.
    QVector<int> upperTypes() const { return m_upper; }
    QVector<int> centerTypes() const { return m_center; }
    QVector<int> lowerTypes() const { return m_lower; }
    QVector<int> tabTypes() const { return m_tabs; }
    QStringList tabTitles() const;

private:
    void place(QVBoxLayout* area, QVector<int>& types, QWidget* widget, int type);
    void forget(int type);

    QVBoxLayout* m_upperArea = nullptr;
    QVBoxLayout* m_centerArea = nullptr;
    QVBoxLayout* m_lowerArea = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QVector<int> m_upper, m_center, m_lower, m_tabs;
    QMap<int, QPointer<QWidget>> m_widgets;
};

// The framework's plain panels of the info center.
class InfocenterPanel : public QWidget
{
    Q_OBJECT
public:
    InfocenterPanel(const QString& heading, QWidget* parent);
    QString heading() const { return m_heading; }

private:
    QString m_heading;
};

class InfocenterTooltipp : public InfocenterPanel
{
    Q_OBJECT
public:
    explicit InfocenterTooltipp(QWidget* parent = nullptr) : InfocenterPanel(QStringLiteral("Eingabehilfe"), parent) {}
};
class InfocenterInfoSystem : public InfocenterPanel
{
    Q_OBJECT
public:
    explicit InfocenterInfoSystem(QWidget* parent = nullptr) : InfocenterPanel(QStringLiteral("Infosystem"), parent) {}
};
class MandantInfoWidget : public InfocenterPanel
{
    Q_OBJECT
public:
    explicit MandantInfoWidget(QWidget* parent = nullptr) : InfocenterPanel(QStringLiteral("Mandant"), parent) {}
};
class SurveyInfoCenter : public InfocenterPanel
{
    Q_OBJECT
public:
    explicit SurveyInfoCenter(QWidget* parent = nullptr) : InfocenterPanel(QStringLiteral("Umfrage"), parent) {}
};
// The gauge panel: its button ("VezaveTachoButton") opens the gauge flyout ("rsTachoOpen").
class VezaveTachoTool : public InfocenterPanel
{
    Q_OBJECT
public:
    explicit VezaveTachoTool(QWidget* parent = nullptr);
};
class NewsTool : public InfocenterPanel
{
    Q_OBJECT
public:
    explicit NewsTool(QWidget* parent = nullptr) : InfocenterPanel(QStringLiteral("Neuigkeiten"), parent) {}
};
// The gauge frame of the second edition line; its gauge can be hidden.
class VezaveTachoFrame : public InfocenterPanel
{
    Q_OBJECT
public:
    explicit VezaveTachoFrame(QWidget* parent = nullptr) : InfocenterPanel(QStringLiteral("Steuer-Tacho"), parent) {}
    void setTachoVisible(bool on) { m_tacho = on; }
    bool isTachoVisible() const { return m_tacho; }

private:
    bool m_tacho = true;
};

} // namespace QOR

class qorVideoTool : public QOR::InfocenterPanel
{
    Q_OBJECT
public:
    explicit qorVideoTool(QWidget* parent = nullptr) : QOR::InfocenterPanel(QStringLiteral("Videos"), parent) {}
};
