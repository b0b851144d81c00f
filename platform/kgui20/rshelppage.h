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

private:
    QString m_dlgPath;
};
