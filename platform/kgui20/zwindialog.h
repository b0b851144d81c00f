#pragma once
#include <QDialog>

// Base of the framework's older dialogs: a dialog that belongs to one person of the case.
class zWinDialog : public QDialog
{
public:
    explicit zWinDialog(QWidget* parent = nullptr, int owner = 1) : QDialog(parent), m_owner(owner) {}
    // 1 taxpayer, 2 spouse, 3 both.
    int getOwner() const { return m_owner; }
    void setOwner(int owner) { m_owner = owner; }

private:
    int m_owner;
};
