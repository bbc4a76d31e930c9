/*
 * Runs a server as a direct child by fork and exec and keeps its process id as the only state. An
 * id above 0 means a child that has not been reaped yet, and 0 means there is none. isRunning()
 * and stop() both reap the child and then clear the id, so a signal never goes to a number the
 * system may have given to another process.
 */
#include "serverprocess.h"

#include "harness/endwithparent.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::start(const QString &program, const QStringList &arguments,
                          const QString &logFile)
{
    // Everything the child needs is made before the fork: between fork and
    // exec only async-signal-safe calls are allowed.
    const QByteArray executable = QFile::encodeName(program);
    std::vector<QByteArray> words{executable};
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    // These pointers lead into the buffers of `words`, which must stay unchanged until exec. The
    // null pointer at the end marks the end of the list for execv.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int log = ::open(QFile::encodeName(logFile).constData(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0)
        return false;
    // Taken before the fork, so that the child holds the id of the process that started it even if
    // that one has already exited.
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid == 0) {
        endWithParent(parent);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::close_range(3, ~0U, 0);
        ::execv(executable.constData(), argv.data());
        ::_exit(127);
    }
    ::close(log);
    if (pid < 0) {
        pid = 0;
        return false;
    }
    return true;
}

bool ServerProcess::isRunning()
{
    if (pid <= 0)
        return false;
    // With WNOHANG, 0 means the child still runs. Otherwise it has ended and this call has reaped
    // it, so the id is dropped.
    if (::waitpid(pid, nullptr, WNOHANG) == 0)
        return true;
    pid = 0;
    return false;
}

void ServerProcess::stop()
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // The child gets five seconds to end on SIGTERM. isRunning() clears the id once it has, so an
    // id still above 0 after the loop means that it must be killed.
    const QDeadlineTimer deadline(5000);
    while (isRunning() && !deadline.hasExpired())
        QThread::msleep(5);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
}
