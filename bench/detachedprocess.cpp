#include "detachedprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

DetachedProcess::~DetachedProcess()
{
    stop();
}

bool DetachedProcess::start(const QString &program, const QStringList &arguments, const QString &logFile)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(logFile, QIODevice::Append);
    process.setStandardErrorFile(logFile, QIODevice::Append);
    qint64 started = 0;
    if (!process.startDetached(&started))
        return false;
    pid = pid_t(started);
    return true;
}

// An exited process that its new parent has not reaped yet counts as gone:
// it holds no socket any more.
bool DetachedProcess::isRunning() const
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && line.at(state) != 'Z';
}

// Waits until it is gone, so that the ports it bound are free again for
// whoever takes the port lock next.
void DetachedProcess::stop()
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const QDeadlineTimer deadline(5000);
    while (isRunning() && !deadline.hasExpired())
        QThread::msleep(5);
    if (isRunning())
        ::kill(pid, SIGKILL);
    pid = 0;
}
