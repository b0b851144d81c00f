/*
 * Calls qtMessageHandler directly with made-up contexts and compares its two outputs: the logged
 * texts that testkit::asserts() returns, and the messages passed on to a recording handler, which
 * end up in forwarded(). The handler's behaviour depends on state shared through VenoMainState, so
 * init() puts that state and both outputs back to a known start before each test and each data
 * row. The rows cover headers and left-out messages; two further tests switch the constructing and
 * alive flags themselves.
 */
#include "mainapp/venomain.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
struct Forwarded
{
    QtMsgType type;
    QString text;
};
// A message handler is a plain function pointer and can't capture anything, so the record is kept
// in this function-local static. It outlives each test, which is why init() clears it.
QList<Forwarded>& forwarded()
{
    static QList<Forwarded> f;
    return f;
}
void recordingHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    forwarded().append({type, text});
}
} // namespace

class TstMessageHandler : public QObject
{
    Q_OBJECT

    void deliver(QtMsgType type, const QString& text, const char* category = "default")
    {
        // The context keeps the category pointer without copying the text, so the caller's string
        // must live until qtMessageHandler returns.
        QMessageLogContext ctx(__FILE__, __LINE__, Q_FUNC_INFO, category);
        qtMessageHandler(type, ctx, text);
    }

private slots:
    void init()
    {
        forwarded().clear();
        QorPlatformApi::LogSink::clear();
        VenoMainState::previousHandler() = recordingHandler;
        VenoMainState::alive() = true;
        VenoMainState::constructing() = false;
        // Empties what an earlier test may have left in the startup buffer. This needs alive() to
        // be true, and the second clear() then drops whatever the flush logged, so each test
        // starts with no asserts.
        flushStartupMessages();
        QorPlatformApi::LogSink::clear();
    }
    void cleanup()
    {
        VenoMainState::previousHandler() = nullptr;
        VenoMainState::alive() = false;
    }

    void logsWithHeaderAndSuffix_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("logged");   // empty: not logged

        // A logged text is header, blank line, message, suffix: a warning "hello" becomes "Qt
        // Warning Message\n\nhello--> INTERN-15453".
        const QString sfx = "--> INTERN-15453";
        QTest::newRow("warning") << int(QtWarningMsg) << "hello" << "default" << "Qt Warning Message\n\nhello" + sfx;
        QTest::newRow("critical") << int(QtCriticalMsg) << "hello" << "default" << "Qt Ctritical Message\n\nhello" + sfx;
        QTest::newRow("debug") << int(QtDebugMsg) << "hello" << "default" << "";
        QTest::newRow("info") << int(QtInfoMsg) << "hello" << "default" << "";
        QTest::newRow("js category") << int(QtWarningMsg) << "hello" << "js" << "";
        QTest::newRow("no category") << int(QtWarningMsg) << "hello" << "" << "Qt Warning Message\n\nhello" + sfx;
        QTest::newRow("exact harmless") << int(QtWarningMsg)
                                        << "Qt has caught an exception thrown from an event handler" << "default" << "";
        // One extra "!" is enough to get the text logged: this entry must match the whole message,
        // not just its start.
        QTest::newRow("exact plus more is logged")
            << int(QtWarningMsg) << "Qt has caught an exception thrown from an event handler!" << "default"
            << "Qt Warning Message\n\nQt has caught an exception thrown from an event handler!" + sfx;
        QTest::newRow("prefix harmless") << int(QtWarningMsg) << "Could not parse stylesheet of object 0x1234" << "default" << "";
        // The prefix match is case-sensitive, so a small "c" turns the left-out message into a
        // logged one.
        QTest::newRow("prefix lower case logged")
            << int(QtWarningMsg) << "could not parse stylesheet of object 0x1234" << "default"
            << "Qt Warning Message\n\ncould not parse stylesheet of object 0x1234" + sfx;
        QTest::newRow("two blanks prefix") << int(QtWarningMsg) << "External WM_DESTROY received for  QWidgetWindow(x)"
                                           << "default" << "";
        QTest::newRow("one blank is logged")
            << int(QtWarningMsg) << "External WM_DESTROY received for QWidgetWindow(x)" << "default"
            << "Qt Warning Message\n\nExternal WM_DESTROY received for QWidgetWindow(x)" + sfx;
        QTest::newRow("opengl text after construction")
            << int(QtWarningMsg) << "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created."
            << "default"
            << "Qt Warning Message\n\nAttribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created." + sfx;
        // 7 is not a QtMsgType value. Such a message is still logged, with the suffix but without
        // a header.
        QTest::newRow("unknown type no header") << 7 << "odd" << "default" << "odd" + sfx;
    }

    void logsWithHeaderAndSuffix()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, category);
        QFETCH(QString, logged);
        // A named variable keeps the bytes alive while deliver() uses constData(). An empty
        // category is passed as a null pointer, so the "no category" row covers null, not "".
        const QByteArray cat = category.toLatin1();
        deliver(static_cast<QtMsgType>(type), text, category.isEmpty() ? nullptr : cat.constData());

        const QStringList asserts = testkit::asserts();
        if (logged.isEmpty())
            QVERIFY2(asserts.isEmpty(), qPrintable(asserts.join('|')));
        else
            QCOMPARE(asserts, QStringList{logged});
        // Every message reaches the previous handler unchanged.
        QCOMPARE(forwarded().size(), 1);
        QCOMPARE(int(forwarded().first().type), type);
        QCOMPARE(forwarded().first().text, text);
    }

    void openGlWarningLeftOutOnlyDuringConstruction()
    {
        // The same text is logged in the "opengl text after construction" row, where this flag is
        // false. Even when left out of the log it must still be forwarded once.
        VenoMainState::constructing() = true;
        deliver(QtWarningMsg, "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.");
        VenoMainState::constructing() = false;
        QVERIFY(testkit::asserts().isEmpty());
        QCOMPARE(forwarded().size(), 1);
    }

    void buffersUntilAliveThenFlushesInOrder()
    {
        // While not alive, the warning and the critical message wait in the buffer and the debug
        // message is dropped from it, hence 2 entries. Forwarding doesn't wait, hence 3 forwarded
        // messages.
        VenoMainState::alive() = false;
        deliver(QtWarningMsg, "first");
        deliver(QtCriticalMsg, "second");
        deliver(QtDebugMsg, "never");
        QVERIFY(testkit::asserts().isEmpty());
        QCOMPARE(VenoMainState::startupBuffer().size(), 2);
        QCOMPARE(forwarded().size(), 3);

        VenoMainState::alive() = true;
        flushStartupMessages();
        QCOMPARE(testkit::asserts(), (QStringList{"Qt Warning Message\n\nfirst--> INTERN-15453",
                                                  "Qt Ctritical Message\n\nsecond--> INTERN-15453"}));
        QVERIFY(VenoMainState::startupBuffer().isEmpty());
        // A second flush must add nothing: the count stays at 2 because the first one emptied the
        // buffer.
        flushStartupMessages();
        QCOMPARE(testkit::asserts().size(), 2);
    }
};

QTEST_APPLESS_MAIN(TstMessageHandler)
#include "tst_messagehandler.moc"
