// What the monitor's tests share around the processes they start: a free
// port, a long-running child stopped with SIGTERM at the end, and the
// samples of a /metrics text.
#pragma once

#include "harness/endwithparent.h"

#include <QHostAddress>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <unistd.h>

inline quint16 freePort(const QString &address)
{
    QTcpServer server;
    if (!server.listen(QHostAddress(address), 0))
        qFatal("no free port on %s", qPrintable(address));
    return server.serverPort();
}

// Two descriptors, a float "Level" and a negative integer "Code": in
// another order either would read as something else.
inline QByteArray registersOf(float level, int code)
{
    return QStringLiteral("[{\"register\":{\"address\":0,\"source\":\"Level\",\"value\":%1,"
                          "\"type\":1}},{\"register\":{\"address\":2,\"source\":\"Code\","
                          "\"value\":%2,\"type\":0}}]")
        .arg(double(level))
        .arg(code)
        .toUtf8();
}

// A long-running child process, stopped with SIGTERM at the end.
struct Service {
    QProcess process;
    QString errors;

    void start(const QString &program, const QStringList &arguments)
    {
        const pid_t test = ::getpid();
        process.setChildProcessModifier([test] { endWithParent(test); });
        QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                         [this] { errors += QString::fromUtf8(process.readAllStandardError()); });
        process.start(program, arguments);
    }
    ~Service()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill(), process.waitForFinished();
        }
    }
};

// The samples of one metric in an exposition text, by their labels as
// written ("converter=\"127.0.103.1\",register=\"R0\",address=\"0\"").
inline QMap<QString, double> metricSamples(const QByteArray &text, const QString &name)
{
    const QRegularExpression line(
        QStringLiteral("^%1\\{([^}]*)\\} (\\S+)$").arg(QRegularExpression::escape(name)),
        QRegularExpression::MultilineOption);
    QMap<QString, double> samples;
    for (const QRegularExpressionMatch &match : line.globalMatch(QString::fromUtf8(text)))
        samples.insert(match.captured(1), match.captured(2).toDouble());
    return samples;
}
