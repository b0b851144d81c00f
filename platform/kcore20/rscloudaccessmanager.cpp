/*
 * Keeps one shared instance whose shutdown flag is set once.
 */
#include "rscloudaccessmanager.h"

rsCloudAccessManager* rsCloudAccessManager::getInstance()
{
    static rsCloudAccessManager m;
    return &m;
}

void rsCloudAccessManager::prepareShutdown()
{
    m_shuttingDown = true;
}
