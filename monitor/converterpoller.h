// The polling of every target: a schedule thread queues each Converter once
// a period, and --parallel worker threads read them, so a silent Converter
// holds one worker for its timeout and no other Converter. A Converter is
// read by one thread at a time, on its own Modbus connection; a Converter
// still being read when its period comes round is not queued again.
#pragma once

#include "monitor/converterstate.h"
#include "monitor/monitorsettings.h"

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

    void start();
    // Ends the schedule and lets each worker finish its read; true when all
    // ended before `deadline` (a read of a silent Converter cannot be cut
    // short). Only the destructor waits for the rest.
    bool stop(QDeadlineTimer deadline);

    // Every target's record, in the targets' order.
    QList<ConverterSnapshot> snapshots() const;
    // The target's place among the targets; -1 for an address that is none.
    int indexOf(const QHostAddress &address) const;
    // The record of target `index` after a read that ends after this call
    // (one already running counts: concurrent callers share it); nothing
    // when none ended before `deadline`.
    std::optional<ConverterSnapshot> readNow(int index, QDeadlineTimer deadline);

private:
    struct Converter {
        Converter(const QHostAddress &address, const MonitorSettings &settings);
        ConverterState state;
        ModbusLink link;
        bool queued = false;
        bool reading = false;
        quint64 readsEnded = 0;
    };

    void schedule();
    void work();
    void enqueue(int index, bool first);
    void readConverter(Converter &converter);
    bool askIdentity(Converter &converter);
    ConverterSnapshot snapshotOf(const Converter &converter) const;
    qint64 nowMs() const { return clock.elapsed(); }

    const MonitorSettings settings;
    IdentityBroker &identities;
    const MonitorLog log;
    const qint64 staleAfterMs;
    QElapsedTimer clock;
    std::vector<std::unique_ptr<Converter>> converters;

    mutable std::mutex mutex;
    std::condition_variable queuedOrStopping;
    std::condition_variable readEnded;
    std::deque<int> queue;
    bool stopping = false;
    int workersRunning = 0;
    std::vector<std::thread> threads;
};
