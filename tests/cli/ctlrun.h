// Runs the quorvelctl program as a test's child process and collects what it
// printed and how it ended. The test's event loop runs meanwhile, so that a
// peer in the test process (a proxy on the command link) keeps serving.
#pragma once

#include "harness/endwithparent.h"
#include "harness/rununtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

struct CtlResult {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

// `input` goes to the program's standard input, which is then closed; with
// `standardOutputFile` its standard output goes to that file (or terminal).
inline CtlResult runCtl(const QStringList &arguments, int waitMs = 30000,
                        const QByteArray &input = {}, const QString &workingDirectory = {},
                        const QString &standardOutputFile = {})
{
    QProcess process;
    if (!standardOutputFile.isEmpty())
        process.setStandardOutputFile(standardOutputFile);
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] { endWithParent(test); });
    process.setWorkingDirectory(workingDirectory);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(QUORVELCTL), arguments);
    process.write(input);
    process.closeWriteChannel();
    runUntil([&] { return process.state() == QProcess::NotRunning; }, waitMs);
    CtlResult result;
    result.elapsedMs = clock.elapsed();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (process.state() != QProcess::NotRunning)
        process.kill(), process.waitForFinished();
    return result;
}
