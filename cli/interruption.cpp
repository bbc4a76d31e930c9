/*
 * Writes the closing line to the error stream and hands back ExitInterrupted for the caller to
 * return.
 */
#include "interruption.h"

#include "exitcode.h"

int reportInterruption(QTextStream &err, const QString &command, const QString &state)
{
    err << QStringLiteral("quorvelctl %1: interrupted; %2\n").arg(command, state);
    return ExitInterrupted;
}
