#include "rsuxbimport.h"
#include "kcore20/rserrorexception.h"

rsUxbImport* rsUxbImport::instance()
{
    static rsUxbImport i;
    return &i;
}

void rsUxbImport::bind()
{
    if (!m_failure.isEmpty())
        throw rsErrorException(m_failure);
    m_connected = true;
}
