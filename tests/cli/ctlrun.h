// Runs the quorvelctl program as a test's child process and collects what it
// printed and how it ended. The test's event loop runs meanwhile, so that a
// peer in the test process (a proxy on the command link) keeps serving.
#pragma once

#include "harness/endwithparent.h"
#include "harness/rununtil.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

struct CtlResult {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

// Starts the prepared `process` on quorvelctl and waits for it, killing it
// after `waitMs`.
inline CtlResult runCtlProcess(QProcess &process, const QStringList &arguments, int waitMs,
                               const QByteArray &input)
{
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] { endWithParent(test); });
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(QUORVELCTL), arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    runUntil([&] { return process.state() == QProcess::NotRunning; }, waitMs);
    CtlResult result;
    result.elapsedMs = clock.elapsed();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // A run still going when the wait ends has no exit code: QProcess would
    // report the 0 of a normal exit that never happened.
    const bool finished = process.state() == QProcess::NotRunning;
    result.exitCode =
        finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (!finished) {
        result.err += QStringLiteral("[still running after %1 ms: killed]").arg(waitMs);
        process.kill(), process.waitForFinished();
    }
    return result;
}

// `input` goes to the program's standard input, which is then closed; with
// `standardOutputFile` its standard output goes to that file (or terminal).
inline CtlResult runCtl(const QStringList &arguments, int waitMs = 30000,
                        const QByteArray &input = {}, const QString &workingDirectory = {},
                        const QString &standardOutputFile = {})
{
    QProcess process;
    if (!standardOutputFile.isEmpty())
        process.setStandardOutputFile(standardOutputFile);
    process.setWorkingDirectory(workingDirectory);
    return runCtlProcess(process, arguments, waitMs, input);
}

// The program's standard input is `standardInputFile`: a device, a FIFO or
// a file.
inline CtlResult runCtlReading(const QString &standardInputFile, const QStringList &arguments,
                               int waitMs)
{
    QProcess process;
    process.setStandardInputFile(standardInputFile);
    return runCtlProcess(process, arguments, waitMs, {});
}

// The object of a JSON document: what the program printed, or a file it
// wrote or read.
inline QJsonObject jsonObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
