/*
 * Collects identity questions from several threads and answers them in batches, with one call of
 * the reader per batch. ask() queues a request and blocks, while the broker's own thread takes all
 * that is pending, reads outside the lock, marks the requests done and wakes the askers. One
 * condition variable serves askers, thread and stop() alike, so each waits on its own predicate
 * and is woken by notify_all().
 */
#include "monitor/identitybroker.h"

IdentityBroker::IdentityBroker(StoredSettingsReader reader)
    : reader(std::move(reader)), thread([this] { serve(); })
{}

IdentityBroker::~IdentityBroker()
{
    stop(QDeadlineTimer(0));
    thread.join();
}

IdentityAnswer IdentityBroker::ask(const QHostAddress &converter)
{
    // Shared with the batch, because an asker released by stop() may leave while the batch is
    // still writing the answer.
    auto request = std::make_shared<Request>();
    request->converter = converter;
    std::unique_lock lock(mutex);
    if (stopping)
        return {};
    pending.append(request);
    changed.notify_all();
    changed.wait(lock, [&] { return request->done || stopping; });
    // A finished answer is returned even when stopping; otherwise the caller gets a default one.
    return request->done ? request->answer : IdentityAnswer{};
}

bool IdentityBroker::stop(QDeadlineTimer deadline)
{
    std::unique_lock lock(mutex);
    stopping = true;
    changed.notify_all();
    // Waits for the running batch only; requests still pending are not read.
    return changed.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()),
                            [this] { return !batchRunning; });
}

void IdentityBroker::serve()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !pending.isEmpty(); });
        if (stopping)
            return;
        const QList<std::shared_ptr<Request>> batch = std::exchange(pending, {});
        batchRunning = true;
        lock.unlock();
        runBatch(batch);
        lock.lock();
        batchRunning = false;
        // The answers were written without the lock. Askers look at them only after seeing done,
        // which is set under it.
        for (const std::shared_ptr<Request> &request : batch)
            request->done = true;
        changed.notify_all();
    }
}

// Outside the lock: a batch lasts up to a timeout, and new requests queue
// for the next one meanwhile.
void IdentityBroker::runBatch(const QList<std::shared_ptr<Request>> &batch)
{
    QList<QHostAddress> converters;
    for (const std::shared_ptr<Request> &request : batch)
        converters.append(request->converter);
    QString error;
    // Replies are matched to requests by position. No list at all marks the whole batch PortTaken
    // with the same error, while a missing entry makes just that request Silent.
    const std::optional<QList<std::optional<QByteArray>>> replies = reader(converters, &error);
    for (qsizetype k = 0; k < batch.size(); ++k) {
        IdentityAnswer &answer = batch.at(k)->answer;
        if (!replies) {
            answer.outcome = IdentityAnswer::PortTaken;
            answer.error = error;
        } else if (const std::optional<QByteArray> &stored = replies->value(k)) {
            answer.outcome = IdentityAnswer::Answered;
            answer.storedSettings = *stored;
        } else {
            answer.outcome = IdentityAnswer::Silent;
        }
    }
}
