#include "rscommonapplication.h"
#include "kcore20/tellumarparameter.h"
#include "qorplatformapi512/testflags.h"

namespace {
std::function<void(rsCommonApplication&)>& runHook()
{
    static std::function<void(rsCommonApplication&)> h;
    return h;
}
} // namespace

rsCommonApplication::rsCommonApplication(int& argc, char** argv, bool)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Tellumar"));
    setApplicationName(QStringLiteral("Tellumar"));
    setQuitOnLastWindowClosed(true);
    // The framework parses the command line into the edition parameters.
    rs_initTellumarParameter(arguments());
    if (rs_getConstTellumarParameterPtr()->isTestMode())
        rs_setAnyTest(true);
}

rsCommonApplication::~rsCommonApplication() = default;

rsCommonApplication* rsCommonApplication::instance()
{
    return qobject_cast<rsCommonApplication*>(QCoreApplication::instance());
}

void rsCommonApplication::setRunHook(std::function<void(rsCommonApplication&)> hook)
{
    runHook() = std::move(hook);
}

bool rsCommonApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Throwing through Qt's event loop is undefined; keep it and end the loop instead.
        if (!m_escaped)
            m_escaped = std::current_exception();
        exit(-1);
        return false;
    }
}

int rsCommonApplication::main()
{
    initProgramMode();
    initAllLocal();
    m_mainWidget = createMainWindow();
    if (m_mainWidget)
        m_mainWidget->show();
    if (runHook())
        runHook()(*this);
    m_exitCode = m_escaped ? -1 : exec();
    destroyMainWindow();
    exitAllLocal();
    if (m_escaped) {
        std::exception_ptr e = m_escaped;
        m_escaped = nullptr;
        std::rethrow_exception(e);
    }
    return m_exitCode;
}
