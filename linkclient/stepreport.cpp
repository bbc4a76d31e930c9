/*
 * Repeats an attempt without pausing until it succeeds, the retries run out or an interruption is
 * seen between two attempts.
 */
#include "linkclient/stepreport.h"

#include "linkclient/interruption.h"

bool attemptWithRetries(const std::function<bool()> &attempt, const QString &reason, int retries,
                        StepReport &steps)
{
    for (int retry = 1;; ++retry) {
        if (attempt())
            return true;
        // With retries = 2, the third failure finds retry at 3 and ends the loop.
        if (retry > retries || interrupted())
            return false;
        steps.retrying(reason, retry, retries);
    }
}
