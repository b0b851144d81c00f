#pragma once
#include <QWidget>

class QPushButton;
class QStackedWidget;

namespace QOR {

// The switch between a case's receipts and its statements: two buttons over a stacked widget,
// "Belege" shows page 0 and "Aufstellungen" page 1.
class BelegeAufstellungenWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BelegeAufstellungenWidget(QWidget* parent = nullptr);
    // The pages switched between; the widget takes it into its layout (and ownership).
    void setStackedWidget(QStackedWidget* stack);
    QStackedWidget* stackedWidget() const { return m_stack; }
    void showBelege() { showPage(0); }
    void showAufstellungen() { showPage(1); }
    int currentPage() const;

private:
    void showPage(int page);
    QPushButton* m_belege;
    QPushButton* m_aufstellungen;
    QStackedWidget* m_stack = nullptr;
};

} // namespace QOR
