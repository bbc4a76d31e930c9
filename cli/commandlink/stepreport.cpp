/*
 * Prints a command's progress to its console and repeats a failing attempt, telling the given
 * StepReport before each repeat.
 */
#include "commandlink/stepreport.h"

#include "interruption.h"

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
    // Flushed so that the text is on screen while the step is still going on.
    console.out.flush();
}

bool attemptWithRetries(const std::function<bool()> &attempt, const QString &reason, int retries,
                        StepReport &steps)
{
    for (int retry = 1;; ++retry) {
        if (attempt())
            return true;
        // Tested only after a failure, so `retries` 0 still makes one attempt.
        if (retry > retries || interrupted())
            return false;
        steps.retrying(reason, retry, retries);
    }
}
