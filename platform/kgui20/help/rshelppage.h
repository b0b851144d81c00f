#pragma once
#include <QString>
#include <QWidget>

// The help page beside the dialogs: shows the help of the dialog path it was given.
class rsHelpPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString getDlgPath() const { return m_dlgPath; }
    void setDlgPath(const QString& path) { m_dlgPath = path; }
    // Moves the focus to the overview page of that dialog path.
    void setFocusOnOverviewPage(const QString& dlgPath) { m_overviewFocus = dlgPath; }
    QString overviewFocusPath() const { return m_overviewFocus; }

private:
    QString m_dlgPath;
    QString m_overviewFocus;
};
