#pragma once
#include <QDialog>

namespace QOR {
// The choice of how the return is filed; shows its own help page.
class AbgabeChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    void showHelp() { ++m_helpShown; }
    int helpShown() const { return m_helpShown; }

private:
    int m_helpShown = 0;
};

// A wizard page of the central widget with its help page.
class Wizard : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString getHelpPath() const { return m_helpPath; }
    void setHelpPath(const QString& path) { m_helpPath = path; }

private:
    QString m_helpPath;
};
} // namespace QOR
