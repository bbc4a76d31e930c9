/*
 * Passes the steps of an exchange on to the console as they happen, retries under the name of the
 * command.
 */
#include "consolestepreport.h"

// Keeps a reference, so the console must outlive this object.
ConsoleStepReport::ConsoleStepReport(Console &console, const QString &command)
    : console(console), command(command)
{}

void ConsoleStepReport::retrying(const QString &reason, int retry, int retries)
{
    sayRetry(console, command, reason, retry, retries);
}

void ConsoleStepReport::begins(const QString &text)
{
    console.out << text << '\n';
    // Shows the step while it is still running.
    console.out.flush();
}
