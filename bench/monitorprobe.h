// What the benchmarks of quorvelctl monitor share: the files it is given,
// starting it on a plant, its HTTP endpoints read over a connection of
// their own, and its CPU time from /proc.
#pragma once

#include "serverprocess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MonitorProbe {

// Where the monitor serves /metrics.
struct Endpoint {
    QString host;
    quint16 port = 0;
};

void writeFile(const QString &path, const QByteArray &content);
// `count` float descriptors, V0 at address 0 and so on.
QByteArray floatDescriptors(int count);
// One address a line, `count` of them from `first`.
QString targetsFile(const QString &dir, quint32 first, int count);
// A whole GET on a connection of its own; the body, empty on a failure.
QByteArray get(const Endpoint &endpoint, const QString &path);
// quorvelctl monitor with `arguments` and --listen, once /-/ready says so.
bool startMonitor(ServerProcess &monitor, const QStringList &arguments, const Endpoint &endpoint,
                  const QString &logFile);
// User and system time, in ms.
double cpuMs(qint64 pid);

} // namespace MonitorProbe
