#include "opendialog.h"

OpenDialog::OpenDialog(PROGRAM_MODE mode, Type type, QWidget* parent) : QDialog(parent), m_mode(mode), m_type(type)
{
    setObjectName(QStringLiteral("OpenDialog"));
}
