// Runs converter-sim as a child process for a test and stops it again.
#pragma once

#include "harness/endwithparent.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class SimProcess
{
public:
    explicit SimProcess(const QStringList &arguments)
    {
        process.setProgram(QStringLiteral(CONVERTER_SIM));
        process.setArguments(arguments);
        // A test that crashes must not leave a simulator on the fixed ports,
        // where every later test would wait for them.
        const pid_t test = ::getpid();
        process.setChildProcessModifier([test] { endWithParent(test); });
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&process, &QProcess::readyReadStandardError, &process, [this] {
            errorOutput += QString::fromUtf8(process.readAllStandardError());
        });
        process.start();
    }
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Waits for the start-up line. False when the simulator exits instead or
    // stays silent; `errorOutput` then holds what it said (such as "cannot
    // listen on 127.0.0.1:50025 ...") and why it gave up, for the test's
    // failure message.
    bool waitUntilListening()
    {
        static const QRegularExpression listening(QStringLiteral("listening on [^ ]+:(\\d+)"));
        const bool settled = QTest::qWaitFor(
            [this] {
                return listening.match(errorOutput).hasMatch()
                       || process.state() == QProcess::NotRunning;
            },
            10000);
        errorOutput += QString::fromUtf8(process.readAllStandardError());
        const QRegularExpressionMatch match = listening.match(errorOutput);
        if (!match.hasMatch()) {
            errorOutput += QStringLiteral("converter-sim is not listening: %1\n")
                               .arg(settled ? howItEnded() : QStringLiteral("no word within 10 s"));
            return false;
        }
        port = quint16(match.captured(1).toUInt());
        return true;
    }

    // Waits for the simulator to exit on its own and gives its exit code.
    int exitCode()
    {
        process.waitForFinished(10000);
        errorOutput += QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString standardOutput() { return QString::fromUtf8(process.readAllStandardOutput()); }

    QProcess process;
    QString errorOutput;
    quint16 port = 0;

private:
    QString howItEnded() const
    {
        if (process.error() == QProcess::FailedToStart)
            return process.errorString();
        if (process.exitStatus() == QProcess::CrashExit)
            return QStringLiteral("it crashed");
        return QStringLiteral("it exited with code %1").arg(process.exitCode());
    }
};
