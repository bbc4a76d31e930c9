/*
 * Builds descriptor lists and target files for a monitor run, launches the monitor and reads its
 * HTTP answers and CPU time. startMonitor polls get until the ready page answers, so true means
 * the endpoint is already serving. Nothing is remembered between calls: the caller holds the
 * Endpoint, the ServerProcess and the process id.
 */
#include "monitorprobe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace MonitorProbe {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray floatDescriptors(int count)
{
    QByteArray file = "[";
    // A float fills two registers, so descriptor k sits at address 2k: k = 3 gives V3 at address 6
    // with value 3.5.
    for (int k = 0; k < count; ++k)
        file += QStringLiteral("%1{\"register\":{\"address\":%2,\"source\":\"V%3\",\"value\":%4,"
                               "\"type\":1}}")
                    .arg(k ? "," : "")
                    .arg(2 * k)
                    .arg(k)
                    .arg(k + 0.5)
                    .toUtf8();
    return file + "]";
}

QString targetsFile(const QString &dir, quint32 first, int count)
{
    QStringList lines;
    for (int n = 0; n < count; ++n)
        lines << QHostAddress(first + quint32(n)).toString();
    const QString path = QStringLiteral("%1/targets-%2.txt").arg(dir).arg(count);
    writeFile(path, lines.join('\n').toUtf8());
    return path;
}

QByteArray get(const Endpoint &endpoint, const QString &path)
{
    QTcpSocket socket;
    socket.connectToHost(endpoint.host, endpoint.port);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(QStringLiteral("GET %1 HTTP/1.1\r\nHost: b\r\nConnection: close\r\n\r\n")
                     .arg(path)
                     .toLatin1());
    QByteArray answer;
    // The peer's hang-up marks the end of the answer, hence the Connection: close above;
    // bytesAvailable picks up what arrived along with it. Five silent seconds end the loop too.
    while (socket.waitForReadyRead(5000) || socket.bytesAvailable())
        answer += socket.readAll();
    const qsizetype body = answer.indexOf("\r\n\r\n");
    return answer.startsWith("HTTP/1.1 200") && body > 0 ? answer.mid(body + 4) : QByteArray();
}

bool startMonitor(ServerProcess &monitor, const QStringList &arguments, const Endpoint &endpoint,
                  const QString &logFile)
{
    if (!monitor.start(
            QStringLiteral(QUORVELCTL),
            QStringList{"monitor"} + arguments
                + QStringList{"--listen",
                              QStringLiteral("%1:%2").arg(endpoint.host).arg(endpoint.port)},
            logFile))
        return false;
    QElapsedTimer clock;
    clock.start();
    // An empty answer, as while nothing listens yet, counts as not ready. After a timeout the
    // process is still running and stays with `monitor`.
    while (clock.elapsed() < 20000) {
        if (get(endpoint, "/-/ready") == "ready\n")
            return true;
        QThread::msleep(100);
    }
    return false;
}

double cpuMs(qint64 pid)
{
    QFile proc(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = proc.readAll();
    // The command name may itself hold spaces or parentheses, so splitting starts after the last
    // ')'. Index 0 is then the state, 11 the user and 12 the system ticks; 250 ticks at 100 a
    // second make 2500 ms.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000
           / double(::sysconf(_SC_CLK_TCK));
}

} // namespace MonitorProbe
