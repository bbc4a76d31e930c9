// A server that a benchmark starts and stops. A plain child process rather
// than a QProcess, so that none of its pipes or process handles joins the
// event loop of the window being measured. It inherits no descriptor of the
// benchmark (the port lock above all) and dies with it, even when the
// benchmark aborts.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Standard output and error go to `logFile`; false when it cannot start.
    bool start(const QString &program, const QStringList &arguments, const QString &logFile);
    bool isRunning();
    pid_t processId() const { return pid; }
    // Terminates it and waits until it is gone, so that its ports are free.
    void stop();

private:
    pid_t pid = 0;
};
