// What may follow the monitor's poll besides the HTTP endpoints (the MQTT
// publisher): told once a period that the cache has the last period's
// reads, and asked for its counters by /metrics.
#pragma once

#include <QtGlobal>

struct PublisherCounters {
    bool connected = false;
    quint64 published = 0; // acknowledged by the broker
    quint64 dropped = 0;   // due while disconnected, or refused by the client library
};

class PollObserver
{
public:
    virtual ~PollObserver() = default;
    // On the schedule thread, without the poller's lock, before the next
    // period's reads are queued: may take the cache's snapshots, and must
    // return soon after, as the next period waits for it.
    virtual void periodEnded() = 0;
    // From an HTTP server thread.
    virtual PublisherCounters counters() const = 0;
};
