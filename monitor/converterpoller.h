// The polling of every target: a schedule thread queues each Converter once
// a period, and --parallel worker threads read them, so a silent Converter
// holds one worker for its timeout and no other Converter. A Converter is
// read by one thread at a time, on its own Modbus connection; a Converter
// still being read when its period comes round is not queued again.
// Targets and descriptors may change while it runs (SIGHUP); a Converter
// kept among the targets keeps its record.
#pragma once

#include "monitor/converterstate.h"
#include "monitor/monitorsettings.h"
#include "monitor/pollobserver.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ConverterPoller
{
public:
    ConverterPoller(const MonitorSettings &settings, IdentityBroker &identities, MonitorLog log);
    ~ConverterPoller();
    ConverterPoller(const ConverterPoller &) = delete;
    ConverterPoller &operator=(const ConverterPoller &) = delete;

    // Told once a period from the schedule thread; set before start().
    void observe(PollObserver *observer) { this->observer = observer; }
    void start();
    // Ends the schedule and lets each worker finish its read; true when all
    // ended before `deadline` (a read of a silent Converter cannot be cut
    // short). Only the destructor waits for the rest.
    bool stop(QDeadlineTimer deadline);

    // Polls these from now on. A target kept keeps its record; when the
    // descriptors change, every value read with the old ones is dropped.
    // Each target is compared with its expected configuration, if any.
    void reconfigure(const QList<QHostAddress> &targets,
                     const QList<RegisterDescriptor> &descriptors,
                     const ExpectedConfigurations &expected);

    // Every target's record, in the targets' order, and with `descriptors`
    // (when given) the descriptors their values belong to.
    QList<ConverterSnapshot> snapshots(QList<RegisterDescriptor> *descriptors = nullptr) const;
    // The target's record after a read that ends after this call (one
    // already running counts: concurrent callers share it), down without
    // values when none ended before `deadline`; nothing for an address that
    // is no target.
    std::optional<ConverterSnapshot> readNow(const QHostAddress &address, QDeadlineTimer deadline,
                                             QList<RegisterDescriptor> *descriptors);

private:
    struct Converter {
        Converter(const QHostAddress &address, const MonitorSettings &settings);
        ConverterState state;
        ModbusLink link;
        bool queued = false;
        bool reading = false;
        bool dropped = false; // no longer a target
        quint64 readsEnded = 0;
    };
    using Descriptors = std::shared_ptr<const QList<RegisterDescriptor>>;

    void schedule();
    void work();
    void enqueue(const std::shared_ptr<Converter> &converter, bool first);
    std::shared_ptr<Converter> find(const QHostAddress &address) const;
    void readConverter(Converter &converter);
    bool askIdentity(Converter &converter);
    ConverterSnapshot snapshotOf(const Converter &converter) const;
    qint64 nowMs() const { return clock.elapsed(); }

    const MonitorSettings settings;
    IdentityBroker &identities;
    const MonitorLog log;
    const qint64 staleAfterMs;
    QElapsedTimer clock;
    PollObserver *observer = nullptr;

    mutable std::mutex mutex;
    // Under the mutex: a read takes its descriptors from here and is kept
    // only if they are still these when it ends.
    std::vector<std::shared_ptr<Converter>> converters;
    Descriptors descriptors;
    std::condition_variable queuedOrStopping;
    std::condition_variable readEnded;
    std::deque<std::shared_ptr<Converter>> queue;
    bool stopping = false;
    int workersRunning = 0;
    std::vector<std::thread> threads;
};
