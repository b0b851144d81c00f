#pragma once
#include <QFrame>

class QWidget;

namespace QorServices {
class QorOverviewPage;
}

namespace QOR {

class Button;
class IconButton;
class TachoData;

// The content of the gauge flyout: title, the gauge page of the running program mode in a
// scroll area, and the help and what-if buttons.
class tachoContentWidget : public QFrame
{
    Q_OBJECT
public:
    explicit tachoContentWidget(QWidget* parent);
    ~tachoContentWidget() override;
    void updatePlanspielButtons();
    QorServices::QorOverviewPage* page() const { return m_page; }
    Button* planspielAnButton() const { return m_an; }
    Button* planspielAusButton() const { return m_aus; }
    IconButton* hilfeButton() const { return m_hilfe; }
    QString title() const { return m_title; }
    // Page generator of the running program mode.
    static TachoData& pageData(QString* title = nullptr, int* width = nullptr);

public slots:
    void planspielAnClicked();
    void planspielAusClicked();
    void hilfeClicked();

private:
    QorServices::QorOverviewPage* m_page = nullptr;
    Button* m_an = nullptr;
    Button* m_aus = nullptr;
    IconButton* m_hilfe = nullptr;
    QWidget* m_flyout = nullptr;
    QString m_title;
};

} // namespace QOR

// Opens a new gauge flyout at the main window's gauge button ("VezaveTachoButton"), or centred
// on the central widget when that button is not shown. Calls are counted for tests.
void showTachoFlyout(QWidget* mainWindow);
int tachoFlyoutCalls();
