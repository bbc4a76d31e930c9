/*
 * Worker threads share one atomic counter and take the next target from it until the list is used
 * up. Each target passes through one function that opens its channel, runs the operation and
 * reports the outcome to the shared progress. Results go into slots matching the targets'
 * positions and are read only after every worker has been joined.
 */
#include "plant/plantrun.h"

#include "exitcode.h"
#include "interruption.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// The channel lives only inside the if chain, so the address is closed at the port before progress
// hears that the Converter is finished.
ConverterOutcome runOne(SharedCommandPort &port, const TargetAddresses &targets,
                        const QHostAddress &converter, PlantProgress &progress,
                        const ConverterOperation &operation)
{
    QElapsedTimer clock;
    clock.start();
    ConverterOutcome outcome;
    if (interrupted()) {
        outcome = ConverterOutcome::ended(ExitInterrupted, QStringLiteral("not started"),
                                          QStringLiteral("interrupted before its turn"));
    } else if (std::unique_ptr<ConverterChannel> channel = port.open(converter)) {
        progress.started(converter);
        outcome = operation(*channel, progress);
        // All three conditions must hold: an address also named on its own stays a failure when
        // silent, and so does one that sent anything at all.
        if (outcome.exitCode == ExitNoAnswer && !channel->heardFrom()
            && targets.onlyInRanges(converter))
            outcome = ConverterOutcome::nobodyThere();
    } else {
        // Targets come without repeats; this would be a second operation on
        // one Converter, which must never run.
        outcome = ConverterOutcome::ended(ExitBadInput, QStringLiteral("not started"),
                                          QStringLiteral(
                                              "another operation on this Converter is running"));
    }
    // Filled in after the branches because each of them replaces the whole outcome, which would
    // wipe an address set earlier.
    outcome.address = converter;
    outcome.elapsedMs = clock.elapsed();
    progress.finished(outcome);
    return outcome;
}

} // namespace

QList<ConverterOutcome> runOnEach(SharedCommandPort &port, const TargetAddresses &targets,
                                  int parallel, PlantProgress &progress,
                                  const ConverterOperation &operation)
{
    const QList<QHostAddress> &addresses = targets.addresses;
    if (addresses.isEmpty())
        return {};
    // A vector, not a QList: workers write their own elements at once, and
    // QList's non-const access may detach.
    std::vector<ConverterOutcome> outcomes(size_t(addresses.size()));
    std::atomic<qsizetype> next = 0;
    const auto work = [&] {
        // The increment hands each index to one worker only. With 3 addresses and 2 workers, 0 to
        // 2 are worked on, and 3 and 4 end the two loops.
        for (qsizetype i = next++; i < addresses.size(); i = next++)
            outcomes[size_t(i)] = runOne(port, targets, addresses.at(i), progress, operation);
    };
    std::vector<std::thread> workers;
    // Never more threads than addresses: 8 for 3 addresses gives 3, and 0 gives 1. The clamp needs
    // an upper bound of at least 1, which the early return for an empty list ensures.
    const qsizetype count = std::clamp<qsizetype>(parallel, 1, addresses.size());
    for (qsizetype i = 0; i < count; ++i)
        workers.emplace_back(work);
    for (std::thread &worker : workers)
        worker.join();
    return QList<ConverterOutcome>(outcomes.begin(), outcomes.end());
}
