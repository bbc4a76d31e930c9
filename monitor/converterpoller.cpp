/*
 * Keeps the Converters' records fresh through a queue: schedule() or readNow() puts a Converter
 * in, and a worker takes it out, reads it and files the outcome. One mutex guards the list, the
 * queue, the flags and the records, and is released around the blocking Modbus read and identity
 * question. queuedOrStopping announces work, readEnded announces finished reads to readNow() and
 * ended workers to stop(). stop() only signals and waits up to its deadline; the destructor joins
 * the threads.
 */
#include "monitor/converterpoller.h"

#include <algorithm>
#include <cmath>

namespace {

ModbusTimeouts timeoutsOf(const MonitorSettings &settings)
{
    return {settings.timeoutMs, settings.timeoutMs, settings.timeoutMs};
}

// Whether values read with `a` show as those of `b`: the same registers,
// names and types in the same places.
bool readAlike(const QList<RegisterDescriptor> &a, const QList<RegisterDescriptor> &b)
{
    // Given both ends, std::equal finds lists of different length unequal. Order counts as well,
    // since values are matched to descriptors by index.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        return x.source == y.source && x.address == y.address && x.type == y.type;
    });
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
    reconfigure(settings.targets, settings.descriptors, settings.expected);
}

ConverterPoller::~ConverterPoller()
{
    // The zero deadline makes this a mere signal; the joins do the waiting. The threads use this
    // object's members, so they must have ended before the members are destroyed.
    stop(QDeadlineTimer(0));
    for (std::thread &thread : threads)
        thread.join();
}

void ConverterPoller::start()
{
    // Set to the full count before the first worker exists, as each worker takes one off when it
    // ends.
    workersRunning = settings.parallel;
    for (int k = 0; k < settings.parallel; ++k)
        threads.emplace_back([this] { work(); });
    threads.emplace_back([this] { schedule(); });
}

bool ConverterPoller::stop(QDeadlineTimer deadline)
{
    std::unique_lock lock(mutex);
    stopping = true;
    // The first wakes idle workers and the schedule thread, the second lets callers blocked in
    // readNow() return before their deadline.
    queuedOrStopping.notify_all();
    readEnded.notify_all();
    return readEnded.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                              [this] { return workersRunning == 0; });
}

void ConverterPoller::reconfigure(const QList<QHostAddress> &targets,
                                  const QList<RegisterDescriptor> &newDescriptors,
                                  const ExpectedConfigurations &expected)
{
    std::lock_guard lock(mutex);
    std::vector<std::shared_ptr<Converter>> kept;
    for (const QHostAddress &address : targets) {
        // find() still searches the old list here, so a kept target gets the same object back,
        // with its record, link and flags.
        std::shared_ptr<Converter> converter = find(address);
        kept.push_back(converter ? converter : std::make_shared<Converter>(address, settings));
        const auto configuration = expected.constFind(address);
        kept.back()->state.expect(configuration == expected.cend()
                                      ? std::nullopt
                                      : std::optional<QJsonObject>(*configuration),
                                  log);
    }
    // The queue or a worker may still hold a Converter that leaves the list. The flag makes work()
    // discard it when its turn comes; a read already running finishes on an object that the
    // worker's shared_ptr keeps alive.
    for (const std::shared_ptr<Converter> &converter : converters)
        converter->dropped = std::find(kept.begin(), kept.end(), converter) == kept.end();
    converters = std::move(kept);
    // Returning here also keeps the old list object, so reads now running still pass the pointer
    // comparison in readConverter().
    if (descriptors && readAlike(*descriptors, newDescriptors))
        return;
    descriptors = std::make_shared<const QList<RegisterDescriptor>>(newDescriptors);
    for (const std::shared_ptr<Converter> &converter : converters)
        converter->state.forgetValues();
}

std::shared_ptr<ConverterPoller::Converter> ConverterPoller::find(const QHostAddress &address) const
{
    const auto found = std::find_if(converters.begin(), converters.end(),
                                    [&](const auto &c) { return c->state.address() == address; });
    return found == converters.end() ? nullptr : *found;
}

void ConverterPoller::enqueue(const std::shared_ptr<Converter> &converter, bool first)
{
    // A second entry could put two workers on one link. A caller of readNow() needs none, because
    // the read already queued or running raises readsEnded too. A Converter already queued keeps
    // its place even when `first` is set.
    if (converter->queued || converter->reading)
        return;
    converter->queued = true;
    if (first)
        queue.push_front(converter);
    else
        queue.push_back(converter);
    queuedOrStopping.notify_one();
}

// A period missed (the machine was suspended, say) is skipped, not made up.
void ConverterPoller::schedule()
{
    const qint64 periodMs = std::max<qint64>(1, std::llround(settings.everySeconds * 1000));
    qint64 next = nowMs();
    std::unique_lock lock(mutex);
    while (!stopping) {
        // Outside the lock, so that the observer can take the cache as this
        // period left it before the next period's reads change it.
        if (observer) {
            lock.unlock();
            observer->periodEnded();
            lock.lock();
        }
        for (const std::shared_ptr<Converter> &converter : converters)
            enqueue(converter, false);
        next += periodMs;
        // Lands on the next multiple of the period, not one period from now. With a period of
        // 10000, next at 30000 and the clock at 47000, this gives 47000 + 10000 - 7000 = 50000.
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
        // Stopping wins over a queue that still has entries; those are left unread.
        if (stopping)
            break;
        const std::shared_ptr<Converter> converter = queue.front();
        queue.pop_front();
        converter->queued = false;
        if (converter->dropped)
            continue;
        // queued falls and reading rises under one hold of the lock, so enqueue() cannot see both
        // false while a worker has the Converter.
        converter->reading = true;
        lock.unlock();
        readConverter(*converter);
        lock.lock();
        converter->reading = false;
        // Failed reads and reads whose values were dropped count too: readNow() waits for a read
        // to end, not to succeed.
        ++converter->readsEnded;
        readEnded.notify_all();
    }
    --workersRunning;
    readEnded.notify_all();
}

bool ConverterPoller::askIdentity(Converter &converter)
{
    // Blocks until the broker answers or stops, so the lock is taken only afterwards.
    const IdentityAnswer answer = identities.ask(converter.state.address());
    std::lock_guard lock(mutex);
    return converter.state.takeIdentity(answer, nowMs(), log);
}

// Runs without the lock: only this thread touches the Converter's link, and
// its record only under the lock. A read goes ahead even when its identity
// could not be read, so that its failure says what the Converter did; its
// values are then not decoded. A read of descriptors that a reload replaced
// meanwhile is dropped: its values would carry the new ones' names.
void ConverterPoller::readConverter(Converter &converter)
{
    bool due = false;
    Descriptors readWith;
    {
        std::lock_guard lock(mutex);
        due = converter.state.identityDue(nowMs());
        readWith = descriptors;
    }
    if (due)
        askIdentity(converter);
    const ModbusReadOutcome outcome = converter.link.read(int(readWith->size()), settings.unit);
    if (outcome.reconnected) {
        {
            std::lock_guard lock(mutex);
            // Must come before askIdentity(), which clears the mark when the Converter answers.
            // The other way round, the fresh identity would count as pending and takeRead() would
            // refuse the values as order_unknown.
            converter.state.noteReconnect();
        }
        askIdentity(converter);
    }
    std::lock_guard lock(mutex);
    // Compares the pointers, not the contents. The copy held in readWith keeps the old list alive,
    // so a new list cannot reuse its address.
    if (readWith == descriptors)
        converter.state.takeRead(outcome, *readWith, nowMs(), log);
}

ConverterSnapshot ConverterPoller::snapshotOf(const Converter &converter) const
{
    // With a period of 1 second and a timeout of 2000 ms, staleAfterMs is 3 * max(1000, 2000) =
    // 6000.
    return converter.state.snapshot(nowMs(), staleAfterMs);
}

QList<ConverterSnapshot> ConverterPoller::snapshots(QList<RegisterDescriptor> *shownWith) const
{
    QList<ConverterSnapshot> all;
    // Held over the whole copy, so that no reload can come between the values and the descriptors
    // returned with them.
    std::lock_guard lock(mutex);
    all.reserve(qsizetype(converters.size()));
    for (const std::shared_ptr<Converter> &converter : converters)
        all.append(snapshotOf(*converter));
    if (shownWith)
        *shownWith = *descriptors;
    return all;
}

std::optional<ConverterSnapshot> ConverterPoller::readNow(const QHostAddress &address,
                                                          QDeadlineTimer deadline,
                                                          QList<RegisterDescriptor> *shownWith)
{
    std::unique_lock lock(mutex);
    const std::shared_ptr<Converter> converter = find(address);
    if (!converter)
        return std::nullopt;
    // With readsEnded at 7, the wait is for 8, whether that read is already running or is the one
    // queued next.
    const quint64 wanted = converter->readsEnded + 1;
    enqueue(converter, true);
    readEnded.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                       [&] { return stopping || converter->readsEnded >= wanted; });
    ConverterSnapshot shown = snapshotOf(*converter);
    // The cached values may be from before the call, so they are withheld from this copy; the
    // record itself is untouched.
    if (converter->readsEnded < wanted) {
        shown.up = false;
        shown.values.clear();
    }
    *shownWith = *descriptors;
    return shown;
}
