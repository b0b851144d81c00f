#pragma once
#include "QorSdkGui/dialog.h"
#include "qorservices512/darkenwidgetraii.h"
#include "themefilterentry.h"
#include <QList>
#include <QScrollArea>

class QLabel;
class QPushButton;

namespace QOR {

class ThemeFilterEntryView;

// A scroll area whose size hint grows with its content up to the screen, less a reserve.
class LargerScrollArea : public QScrollArea
{
public:
    LargerScrollArea(QWidget* parent, int reservedWidth, int reservedHeight)
        : QScrollArea(parent), m_reservedWidth(reservedWidth), m_reservedHeight(reservedHeight)
    {
    }
    QSize sizeHint() const override;

private:
    int m_reservedWidth;
    int m_reservedHeight;
};

// The dialog "Themen auswählen": which themes of the navigation belong to the return. OK stores
// the filter word in the active case; it needs at least one kind of income. Cancel leaves the
// filter alone (and, with logOnCancel, writes the protocol entry of the unapplied choice).
class ThemeFilter : public Dialog
{
    Q_OBJECT
public:
    ThemeFilter(QWidget* parent, bool logOnCancel);
    ~ThemeFilter() override;

    QList<ThemeFilterEntryView*> incomeViews() const { return m_incomeViews; }
    QList<ThemeFilterEntryView*> otherViews() const { return m_otherViews; }
    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* deselectAllButton() const { return m_deselectAll; }
    QLabel* hiddenLabel() const { return m_hiddenLabel; }
    // The note on locked themes (null when no theme is locked).
    QLabel* lockNote() const { return m_lockNote; }
    // Titles of the group boxes of the left and the right column, in order.
    QStringList columnTitles(bool income) const;

    static bool isLowResolution(const QWidget* parent);
    // The button that closed the dialog: QDialogButtonBox::Ok, Cancel, or NoButton while open.
    int pressedButton() const { return m_pressed; }

public slots:
    void filterChanged();
    void callHelp();
    void selectAll();
    void deselectAll();
    void accept() override;
    void reject() override;
    void linkWasActivated(const QString& url);

public:
    Q_INVOKABLE void okClicked() { accept(); }
    Q_INVOKABLE void cancelClicked() { reject(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThemeFilterEntries currentEntries() const;
    void setAll(bool on);
    void sizeAndPlace();
    bool moveFocusAcross(ThemeFilterEntryView* from, const QList<ThemeFilterEntryView*>& targets);

    bool m_logOnCancel;
    int m_pressed = 0;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_deselectAll = nullptr;
    QLabel* m_hiddenLabel = nullptr;
    QLabel* m_lockNote = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QList<ThemeFilterEntryView*> m_incomeViews;
    QList<ThemeFilterEntryView*> m_otherViews;
    QorServices::DarkenWidgetRAII m_darken;
};

} // namespace QOR
