#pragma once
#include "kcore20/program/project.h"
#include <QWidget>

class QAbstractButton;
class rsCloudFileGridWidget;

// The sample cases: file buttons for the configuration files from which the program generates
// a case.
class MusterFallPage : public QWidget
{
    Q_OBJECT
public:
    MusterFallPage(PROGRAM_MODE mode, QWidget* parent);
    rsCloudFileGridWidget* fileGrid() const { return m_FileGrid; }
    // Full path of a kind's configuration file in the resource folder; empty for an unknown kind.
    static QString configurationFile(int kind);

signals:
    void canClose();

public slots:
    void buttonClicked(QAbstractButton* button);

private:
    rsCloudFileGridWidget* m_FileGrid = nullptr;
    PROGRAM_MODE m_Mode;
};
