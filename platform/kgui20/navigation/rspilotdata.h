#pragma once
#include "qorservices512/navipath.h"

// One step of the interview: the dialog path it asks on and the kind of question (1 a
// question the interview may skip over to the next one with data; 0 none).
class rsPilotData
{
public:
    rsPilotData() = default;
    rsPilotData(const QorServices::NaviPath& path, int queryType) : m_path(path), m_queryType(queryType) {}
    QorServices::NaviPath getPath() const { return m_path; }
    int getQueryType() const { return m_queryType; }
    bool isEmpty() const { return m_path.isEmpty(); }

private:
    QorServices::NaviPath m_path;
    int m_queryType = 0;
};
