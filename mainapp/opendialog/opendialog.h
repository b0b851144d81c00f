#pragma once
#include "kcore20/project.h"
#include <QDialog>

// The open dialog of the start center: its pages list the case files of a program mode.
class OpenDialog : public QDialog
{
    Q_OBJECT
public:
    enum Type { Standard = 0, Recent = 1, Full = 2 };
    OpenDialog(PROGRAM_MODE mode, Type type, QWidget* parent);
    PROGRAM_MODE mode() const { return m_mode; }
    Type type() const { return m_type; }

private:
    PROGRAM_MODE m_mode;
    Type m_type;
};
