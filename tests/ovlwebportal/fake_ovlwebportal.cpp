// A stand-in for the association portal's component program. It takes the component's command
// line, reads the password from its standard input and answers from a script folder named by
// FAKE_OVL_DIR. Call n (counting from 1) writes "call<n>.txt" (one argument a line, then
// "stdin:" and the line read) and a byte copy "request<n>.xml" of the request file; it then
// acts by "mode<n>" (else "mode"): "crash", "hang", "empty" (empty answer file), "none" (no
// answer file) or nothing, which copies "answer<n>.xml" (else "answer.xml") as the answer.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <csignal>
#include <unistd.h>

namespace {
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}
QString firstExisting(const QDir& dir, const QString& numbered, const QString& plain)
{
    return dir.exists(numbered) ? dir.filePath(numbered) : dir.filePath(plain);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir dir(QString::fromLocal8Bit(qgetenv("FAKE_OVL_DIR")));
    if (dir.path().isEmpty() || !dir.exists())
        return 3;
    const QStringList args = app.arguments().mid(1);
    char line[1024] = {0};
    const bool gotLine = std::fgets(line, sizeof line, stdin) != nullptr;
    QByteArray password = gotLine ? QByteArray(line) : QByteArray();
    if (password.endsWith('\n'))
        password.chop(1);

    int n = 1;
    while (dir.exists(QStringLiteral("call%1.txt").arg(n)))
        ++n;
    QByteArray record;
    for (const QString& a : args)
        record += a.toUtf8() + '\n';
    record += "stdin:" + password + '\n';
    writeFile(dir.filePath(QStringLiteral("call%1.txt").arg(n)), record);

    const int i = args.indexOf(QStringLiteral("-i"));
    const int o = args.indexOf(QStringLiteral("-o"));
    if (i >= 0 && i + 1 < args.size())
        writeFile(dir.filePath(QStringLiteral("request%1.xml").arg(n)), readFile(args.at(i + 1)));
    const QString answerPath = o >= 0 && o + 1 < args.size() ? args.at(o + 1) : QString();

    const QByteArray mode =
        readFile(firstExisting(dir, QStringLiteral("mode%1").arg(n), QStringLiteral("mode"))).trimmed();
    if (mode == "crash")
        ::kill(::getpid(), SIGKILL);
    if (mode == "hang") {
        QThread::sleep(30);
        return 0;
    }
    if (mode == "none")
        return 0;
    if (mode == "empty") {
        writeFile(answerPath, QByteArray());
        return 0;
    }
    writeFile(answerPath, readFile(firstExisting(dir, QStringLiteral("answer%1.xml").arg(n), QStringLiteral("answer.xml"))));
    return 0;
}
