/*
 * Asks a Converter for its stored settings with a one-byte request and hands back the whole reply
 * datagram undecoded. A single request is the building block; one wrapper repeats it by count and
 * reports each retry, the other repeats it until a span of time is used up and reports nothing.
 */
#include "linkclient/settingsexchange.h"

#include "linkclient/interruption.h"

#include "link/commanddatagram.h"
#include "link/peercontract.h"

#include <QDeadlineTimer>

std::optional<QByteArray> readStoredSettings(CommandLink &link, const QHostAddress &converter,
                                             int timeoutMs, int retries, StepReport &steps)
{
    std::optional<QByteArray> stored;
    attemptWithRetries(
        [&] {
            stored = requestStoredSettings(link, converter, timeoutMs);
            return stored.has_value();
        },
        noAnswerAt(converter, timeoutMs), retries, steps);
    return stored;
}

QString noAnswerAt(const QHostAddress &converter, int timeoutMs)
{
    return QStringLiteral("no Converter answered at %1 within %2 ms")
        .arg(converter.toString())
        .arg(timeoutMs);
}

std::optional<QByteArray> requestStoredSettings(CommandLink &link, const QHostAddress &converter,
                                                int timeoutMs)
{
    // A reply left over from an earlier request would pass the test below and could show the
    // settings as they were before a commit.
    link.discardPending();
    link.send(converter, QByteArray(1, char(Peer::SettingsRequest)));
    const auto reply = link.waitFor(
        [&](const LinkReply &r) {
            return r.from.isEqual(converter, QHostAddress::ConvertV4MappedToIPv4)
                   && isStoredSettingsReply(r.datagram);
        },
        timeoutMs);
    if (!reply)
        return std::nullopt;
    return reply->datagram;
}

std::optional<QByteArray> waitForStoredSettings(CommandLink &link, const QHostAddress &converter,
                                                qint64 waitMs, int timeoutMs)
{
    const QDeadlineTimer deadline(waitMs);
    do {
        // Each request gets what is left of the whole wait, at most timeoutMs and at least 1 ms:
        // with waitMs 2500, timeoutMs 1000 and no answer, the steps last about 1000, 1000 and 500
        // ms. A waitMs of 0 still asks once.
        const int step = int(qMin<qint64>(timeoutMs, qMax<qint64>(deadline.remainingTime(), 1)));
        if (const auto stored = requestStoredSettings(link, converter, step))
            return stored;
    } while (!deadline.hasExpired() && !interrupted());
    return std::nullopt;
}
