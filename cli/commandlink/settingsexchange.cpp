/*
 * Asks a Converter for its stored settings over the command link and waits for the reply.
 * requestStoredSettings is the single exchange; readStoredSettings repeats it by a number of
 * retries, waitForStoredSettings until a time has passed. readConverter adds the messages for the
 * terminal. The link must have been bound with openLink before.
 */
#include "commandlink/settingsexchange.h"

#include "interruption.h"

#include "link/commanddatagram.h"
#include "link/peercontract.h"

#include <QDeadlineTimer>

bool openLink(CommandLinkClient &link, Console &console, QString *error)
{
    // The reason goes into a local first, since it is printed even when the caller passes no
    // `error`.
    QString reason;
    if (link.bind(&reason))
        return true;
    console.err << QStringLiteral("quorvelctl: %1\n").arg(reason);
    if (error)
        *error = reason;
    return false;
}

std::optional<QByteArray> readConverter(CommandLink &link, const QHostAddress &converter,
                                        int timeoutMs, const QString &command, Console &console,
                                        int retries)
{
    ConsoleStepReport steps(console, command);
    std::optional<QByteArray> stored =
        readStoredSettings(link, converter, timeoutMs, retries, steps);
    if (!stored)
        console.err
            << QStringLiteral("quorvelctl %1: %2\n").arg(command, noAnswerAt(converter, timeoutMs));
    return stored;
}

std::optional<QByteArray> readStoredSettings(CommandLink &link, const QHostAddress &converter,
                                             int timeoutMs, int retries, StepReport &steps)
{
    std::optional<QByteArray> stored;
    // The result of attemptWithRetries is not needed: `stored` holds the reply of the last
    // attempt, and is empty exactly when that attempt failed.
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
    // This has to come before the send. A late reply to an earlier request has the same sender and
    // form and would be taken for the answer to this one.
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
        // The last step is cut to the time left: with 2500 ms to wait and a timeout of 1000,
        // unanswered requests wait about 1000, 1000 and 500 ms. At least 1 ms is kept, and the
        // loop asks once even when waitMs is 0.
        const int step = int(qMin<qint64>(timeoutMs, qMax<qint64>(deadline.remainingTime(), 1)));
        if (const auto stored = requestStoredSettings(link, converter, step))
            return stored;
    } while (!deadline.hasExpired() && !interrupted());
    return std::nullopt;
}
