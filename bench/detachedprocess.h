// A helper server for a benchmark, started detached: no pipe or process
// handle of it joins the event loop of the window being measured, which
// would otherwise watch them on every turn. Terminated with the object.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

class DetachedProcess
{
public:
    DetachedProcess() = default;
    ~DetachedProcess();
    DetachedProcess(const DetachedProcess &) = delete;
    DetachedProcess &operator=(const DetachedProcess &) = delete;

    // Standard output and error go to `logFile`; false when it cannot start.
    bool start(const QString &program, const QStringList &arguments, const QString &logFile);
    bool isRunning() const;
    void stop();

private:
    pid_t pid = 0;
};
