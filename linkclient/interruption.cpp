#include "linkclient/interruption.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csignal>

namespace {

// Lock-free, so both the signal handler and every worker of a run on many
// Converters may touch it.
std::atomic<bool> interruptionSeen = false;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void noteInterruption(int) { interruptionSeen = true; }

constexpr qint64 SliceMs = 20;

} // namespace

void catchInterruption()
{
    std::signal(SIGINT, noteInterruption);
    std::signal(SIGTERM, noteInterruption);
}

bool interrupted() { return interruptionSeen; }

void sleepUnlessInterrupted(qint64 milliseconds)
{
    // A schedule that is already late goes on at once; a QDeadlineTimer of
    // -1 ms would mean "forever".
    if (milliseconds <= 0)
        return;
    const QDeadlineTimer deadline(milliseconds);
    while (!interrupted()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return;
        QThread::msleep(quint64(std::min(SliceMs, left)));
    }
}
