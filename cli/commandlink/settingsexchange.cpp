/*
 * Reads a Converter's stored settings by sending a request and blocking for the reply.
 * requestStoredSettings() does a single exchange, and the other reads repeat it, either a set
 * number of times or until a time has passed. An interruption is looked at only after an attempt
 * has failed, so a reply that did arrive is still returned.
 */
#include "commandlink/settingsexchange.h"

#include "interruption.h"

#include "link/commanddatagram.h"
#include "link/peercontract.h"

#include <QDeadlineTimer>

bool openLink(CommandLinkClient &link, Console &console)
{
    QString error;
    if (link.bind(&error))
        return true;
    console.err << QStringLiteral("quorvelctl: %1\n").arg(error);
    return false;
}

std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries)
{
    // Made once, as the same text is the reason given for each retry and the final error.
    const QString silence = silenceText(converter, timeoutMs);
    std::optional<QByteArray> stored =
        readConverterRetrying(link, converter, timeoutMs, retries, [&](int retry) {
            sayRetry(console, command, silence, retry, retries);
        });
    if (!stored)
        console.err << QStringLiteral("quorvelctl %1: %2\n").arg(command, silence);
    return stored;
}

std::optional<QByteArray> readConverterRetrying(CommandLink &link, const QHostAddress &converter,
                                                int timeoutMs, int retries,
                                                const std::function<void(int retry)> &retrying)
{
    // `retry` numbers the retry that would come next. With `retries` 2, failures at 1 and 2 are
    // announced and asked again, and the failure at 3 ends it after three requests.
    for (int retry = 1;; ++retry) {
        if (auto stored = requestStoredSettings(link, converter, timeoutMs))
            return stored;
        if (retry > retries || interrupted())
            return std::nullopt;
        retrying(retry);
    }
}

QString silenceText(const QHostAddress &converter, int timeoutMs)
{
    return QStringLiteral("no Converter answered at %1 within %2 ms")
        .arg(converter.toString())
        .arg(timeoutMs);
}

std::optional<QByteArray> requestStoredSettings(CommandLink &link, const QHostAddress &converter,
                                                int timeoutMs)
{
    // Drops late replies to an earlier request, which could otherwise pass for the answer to this
    // one and hold older settings.
    link.discardPending();
    link.send(converter, QByteArray(1, char(Peer::SettingsRequest)));
    const auto reply = link.waitFor(
        [&](const LinkReply &r) {
            // Both tests are needed: another Converter may answer on the same port, and this one
            // may send other kinds of datagram.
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
    // Asks at least once, even when `waitMs` is 0.
    do {
        // The last step is cut to the time left: with `waitMs` 2500 and `timeoutMs` 1000 and no
        // answer, the steps are about 1000, 1000 and 500 ms. The lower bound of 1 keeps a step
        // from being 0 when the deadline passes in between.
        const int step = int(qMin<qint64>(timeoutMs, qMax<qint64>(deadline.remainingTime(), 1)));
        if (const auto stored = requestStoredSettings(link, converter, step))
            return stored;
    } while (!deadline.hasExpired() && !interrupted());
    return std::nullopt;
}
