#pragma once
#include "kcore20/program/project.h"
#include <QWidget>

namespace QOR {
class OverviewButton;
}

// The takeover pages of the open dialog: one way of taking data over each, explained in a text,
// started by one large button.
class PaluPage : public QWidget
{
    Q_OBJECT
public:
    PaluPage(PROGRAM_MODE mode, QWidget* parent);

signals:
    void canClose();

public slots:
    void duePaluStart();
    void showWorkshopPalu();
};

class LirapaxPage : public QWidget
{
    Q_OBJECT
public:
    LirapaxPage(PROGRAM_MODE mode, QWidget* parent);

signals:
    void canClose();

public slots:
    void dueLirapaxStart();

private:
    PROGRAM_MODE m_Mode;
};

class StapelPage : public QWidget
{
    Q_OBJECT
public:
    explicit StapelPage(QWidget* parent);

signals:
    void canClose();
};
