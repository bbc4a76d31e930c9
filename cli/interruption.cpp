#include "interruption.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <csignal>

namespace {

volatile std::sig_atomic_t interruptionSeen = 0;

extern "C" void noteInterruption(int) { interruptionSeen = 1; }

constexpr qint64 SliceMs = 20;

} // namespace

void catchInterruption()
{
    std::signal(SIGINT, noteInterruption);
    std::signal(SIGTERM, noteInterruption);
}

bool interrupted() { return interruptionSeen != 0; }

void sleepUnlessInterrupted(qint64 milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!interrupted() && !deadline.hasExpired())
        QThread::msleep(quint64(std::min(SliceMs, deadline.remainingTime())));
}
