// How a command's steps on the command link are told while they go on: a
// single Converter's command prints them, a run on many logs them per
// Converter. Steps return what came of them; only their progress goes here.
#pragma once

#include "commandparser.h"

#include <QString>

#include <functional>

class StepReport
{
public:
    virtual ~StepReport() = default;

    // A request that got no answer (`reason`) is asked again.
    virtual void retrying(const QString &reason, int retry, int retries) = 0;
    // A step that may take a while begins: "Reading back at ...".
    virtual void begins(const QString &text) = 0;
};

// Retries on the error stream, beginnings on standard output, as
// "quorvelctl COMMAND: ..." where they are messages.
class ConsoleStepReport : public StepReport
{
public:
    ConsoleStepReport(Console &console, const QString &command);

    void retrying(const QString &reason, int retry, int retries) override;
    void begins(const QString &text) override;

private:
    Console &console;
    const QString command;
};

// `attempt` until it succeeds, at most 1 + `retries` times, each retry told
// with `reason`; no retry after Ctrl-C. Whether it succeeded.
bool attemptWithRetries(const std::function<bool()> &attempt, const QString &reason, int retries,
                        StepReport &steps);
