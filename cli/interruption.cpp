#include "interruption.h"

#include "exitcode.h"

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

int reportInterruption(QTextStream &err, const QString &command, const QString &state)
{
    err << QStringLiteral("quorvelctl %1: interrupted; %2\n").arg(command, state);
    return ExitInterrupted;
}
