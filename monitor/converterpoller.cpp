#include "monitor/converterpoller.h"

#include <algorithm>
#include <cmath>

namespace {

ModbusTimeouts timeoutsOf(const MonitorSettings &settings)
{
    return {settings.timeoutMs, settings.timeoutMs, settings.timeoutMs};
}

} // namespace

ConverterPoller::Converter::Converter(const QHostAddress &address, const MonitorSettings &settings)
    : state(address), link(address.toString(), settings.modbusPort, timeoutsOf(settings))
{}

// Three periods, but never less than three reads of a Converter that takes
// its whole timeout to answer.
ConverterPoller::ConverterPoller(const MonitorSettings &settings, IdentityBroker &identities,
                                 MonitorLog log)
    : settings(settings), identities(identities), log(std::move(log)),
      staleAfterMs(ConverterState::DownAfterFailures
                   * std::max(qint64(std::llround(settings.everySeconds * 1000)),
                              qint64(settings.timeoutMs)))
{
    clock.start();
    for (const QHostAddress &address : settings.targets)
        converters.push_back(std::make_unique<Converter>(address, settings));
}

ConverterPoller::~ConverterPoller()
{
    stop(QDeadlineTimer(0));
    for (std::thread &thread : threads)
        thread.join();
}

void ConverterPoller::start()
{
    workersRunning = settings.parallel;
    for (int k = 0; k < settings.parallel; ++k)
        threads.emplace_back([this] { work(); });
    threads.emplace_back([this] { schedule(); });
}

bool ConverterPoller::stop(QDeadlineTimer deadline)
{
    std::unique_lock lock(mutex);
    stopping = true;
    queuedOrStopping.notify_all();
    readEnded.notify_all();
    return readEnded.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                              [this] { return workersRunning == 0; });
}

void ConverterPoller::enqueue(int index, bool first)
{
    Converter &converter = *converters.at(std::size_t(index));
    if (converter.queued || converter.reading)
        return;
    converter.queued = true;
    if (first)
        queue.push_front(index);
    else
        queue.push_back(index);
    queuedOrStopping.notify_one();
}

// A period missed (the machine was suspended, say) is skipped, not made up.
void ConverterPoller::schedule()
{
    const qint64 periodMs = std::max<qint64>(1, std::llround(settings.everySeconds * 1000));
    qint64 next = nowMs();
    std::unique_lock lock(mutex);
    while (!stopping) {
        for (int k = 0; k < int(converters.size()); ++k)
            enqueue(k, false);
        next += periodMs;
        if (next < nowMs())
            next = nowMs() + periodMs - (nowMs() - next) % periodMs;
        queuedOrStopping.wait_for(lock, std::chrono::milliseconds(next - nowMs()),
                                  [this] { return stopping; });
    }
}

void ConverterPoller::work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        queuedOrStopping.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            break;
        Converter &converter = *converters.at(std::size_t(queue.front()));
        queue.pop_front();
        converter.queued = false;
        converter.reading = true;
        lock.unlock();
        readConverter(converter);
        lock.lock();
        converter.reading = false;
        ++converter.readsEnded;
        readEnded.notify_all();
    }
    --workersRunning;
    readEnded.notify_all();
}

bool ConverterPoller::askIdentity(Converter &converter)
{
    const IdentityAnswer answer = identities.ask(converter.state.address());
    std::lock_guard lock(mutex);
    return converter.state.takeIdentity(answer, nowMs(), log);
}

// Runs without the lock: only this thread touches the Converter's link, and
// its record only under the lock. A read goes ahead even when its identity
// could not be read, so that its failure says what the Converter did; its
// values are then not decoded.
void ConverterPoller::readConverter(Converter &converter)
{
    bool due = false;
    {
        std::lock_guard lock(mutex);
        due = converter.state.identityDue(nowMs());
    }
    if (due)
        askIdentity(converter);
    const ModbusReadOutcome outcome =
        converter.link.read(int(settings.descriptors.size()), settings.unit);
    if (outcome.reconnected) {
        {
            std::lock_guard lock(mutex);
            converter.state.noteReconnect();
        }
        askIdentity(converter);
    }
    std::lock_guard lock(mutex);
    converter.state.takeRead(outcome, settings.descriptors, nowMs(), log);
}

ConverterSnapshot ConverterPoller::snapshotOf(const Converter &converter) const
{
    return converter.state.snapshot(nowMs(), staleAfterMs);
}

QList<ConverterSnapshot> ConverterPoller::snapshots() const
{
    QList<ConverterSnapshot> all;
    all.reserve(qsizetype(converters.size()));
    std::lock_guard lock(mutex);
    for (const std::unique_ptr<Converter> &converter : converters)
        all.append(snapshotOf(*converter));
    return all;
}

int ConverterPoller::indexOf(const QHostAddress &address) const
{
    return int(settings.targets.indexOf(address));
}

std::optional<ConverterSnapshot> ConverterPoller::readNow(int index, QDeadlineTimer deadline)
{
    Converter &converter = *converters.at(std::size_t(index));
    std::unique_lock lock(mutex);
    const quint64 wanted = converter.readsEnded + 1;
    enqueue(index, true);
    const bool ended =
        readEnded.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                           [&] { return stopping || converter.readsEnded >= wanted; });
    if (!ended || converter.readsEnded < wanted)
        return std::nullopt;
    return snapshotOf(converter);
}
