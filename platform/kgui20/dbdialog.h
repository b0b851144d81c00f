#pragma once
#include "zwindialog.h"

// The data source of a table dialog: its rows come from the books, requeried on request.
class rsDataSource
{
public:
    void Requery() { ++m_requeries; }
    int requeries() const { return m_requeries; }
    // 1: a row is being edited.
    int GetStatus() const { return m_status; }
    void setStatus(int status) { m_status = status; }

private:
    int m_requeries = 0;
    int m_status = 0;
};

// A table dialog of the framework (the booking lists of the books).
class DBDialog : public zWinDialog
{
    Q_OBJECT
public:
    using zWinDialog::zWinDialog;
    rsDataSource* GetDataSource() { return m_hasSource ? &m_source : nullptr; }
    void setHasDataSource(bool on) { m_hasSource = on; }
    void updateDataTable() { ++m_tableUpdates; }
    int tableUpdates() const { return m_tableUpdates; }

private:
    rsDataSource m_source;
    bool m_hasSource = true;
    int m_tableUpdates = 0;
};

// The child id of a control (its property "childId"; 0 for none).
int rs_getChildId(const QWidget* widget);
