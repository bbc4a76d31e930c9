// Identity reads over the command link, gathered into batches: every
// Converter that needs its identity while a batch runs waits for the next,
// so the command port is bound once per batch and released right after,
// and other quorvelctl commands can take it between batches.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Reads the stored settings of each of `converters` over the command port,
// bound for this call alone: per Converter its StoredSettings reply, nothing
// for one that did not answer in time. Nothing at all, with the reason in
// *error, when the port cannot be bound.
using StoredSettingsReader = std::function<std::optional<QList<std::optional<QByteArray>>>(
    const QList<QHostAddress> &converters, QString *error)>;

struct IdentityAnswer {
    enum Outcome {
        Answered,
        Silent,
        PortTaken,
        Stopped
    };
    Outcome outcome = Stopped;
    QByteArray storedSettings; // when Answered
    QString error;             // when PortTaken
};

class IdentityBroker
{
public:
    explicit IdentityBroker(StoredSettingsReader reader);
    ~IdentityBroker();
    IdentityBroker(const IdentityBroker &) = delete;
    IdentityBroker &operator=(const IdentityBroker &) = delete;

    // Blocks until the batch that carries this Converter has run, or the
    // broker stops.
    IdentityAnswer ask(const QHostAddress &converter);

    // Wakes every caller of ask() with Stopped and lets the batch thread end
    // after its batch, if any; true when that ended before `deadline`. The
    // destructor waits for it in any case.
    bool stop(QDeadlineTimer deadline);

private:
    struct Request {
        QHostAddress converter;
        bool done = false;
        IdentityAnswer answer;
    };
    void serve();
    void runBatch(const QList<std::shared_ptr<Request>> &batch);

    const StoredSettingsReader reader;
    std::mutex mutex;
    std::condition_variable changed;
    QList<std::shared_ptr<Request>> pending;
    bool stopping = false;
    bool batchRunning = false;
    std::thread thread;
};
