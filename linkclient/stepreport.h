// How the steps of an operation on the command link are told while they go
// on: a single Converter's command prints them, a run on many logs them per
// Converter. Steps return what came of them; only their progress goes here.
#pragma once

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

// `attempt` until it succeeds, at most 1 + `retries` times, each retry told
// with `reason`; no retry after Ctrl-C. Whether it succeeded.
bool attemptWithRetries(const std::function<bool()> &attempt, const QString &reason, int retries,
                        StepReport &steps);
