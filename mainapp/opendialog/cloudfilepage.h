#pragma once
#include "kcore20/program/project.h"
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;
class rsCloudFileGridWidget;

// The cases kept in the cloud storage. The list is loaded once, the first time the dialog shows
// the page while the account is logged in; a failed load shows the error and offers a retry.
class CloudFilePage : public QWidget
{
    Q_OBJECT
public:
    CloudFilePage(PROGRAM_MODE mode, QWidget* parent);
    void fillFileList(bool takeover);
    bool isLoaded() const { return m_Geladen; }
    rsCloudFileGridWidget* fileGrid() const { return m_grid; }
    QWidget* errorView() const { return m_error; }

signals:
    void canClose();

public slots:
    void buttonClicked(QAbstractButton* button);

private:
    void showError(const QString& title, const QString& text, bool takeover);

    PROGRAM_MODE m_Mode;
    bool m_Geladen = false;
    QVBoxLayout* m_layout = nullptr;
    rsCloudFileGridWidget* m_grid = nullptr;
    QWidget* m_error = nullptr;
};
