/*
 * The simulator's standard error is gathered in one growing log. start() launches the child and
 * reads until the log shows it listening; received() later adds whatever has arrived since and
 * counts matching lines over the whole run.
 */
#include "convertersimprocess.h"

#include <QDeadlineTimer>
#include <QDir>

#include <csignal>

#include <sys/prctl.h>

ConverterSimProcess::~ConverterSimProcess()
{
    process.kill();
    process.waitForFinished();
}

bool ConverterSimProcess::start(const QString &directory, const QStringList &options)
{
    // Ends with the test process even when a test crashes.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(CONVERTER_SIM),
                  QStringList{"--state", QDir(directory).filePath("state.json"), "--files", directory}
                      + options);
    // One deadline spans the loop, so every wait gets what is left of the 10 s, not a fresh 10 s.
    const QDeadlineTimer deadline(10000);
    while (!log.contains("listening on")) {
        if (!process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        log += process.readAllStandardError();
    }
    return true;
}

int ConverterSimProcess::received(const QString &kindName)
{
    log += process.readAllStandardError();
    // The comma ends the name, so "FileData" does not also count "FileDataAck" lines.
    return int(log.count("converter-sim: <- " + kindName.toLatin1() + ","));
}
