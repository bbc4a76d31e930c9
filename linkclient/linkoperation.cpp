/*
 * Runs the steps of one operation over a borrowed link, which must outlive it, while `awaited`
 * judges whether a reply belongs to the step in progress. Each step registers its request there,
 * sends it and waits; a step that fails abandons what was awaited. The exchanges come first and
 * Finish last.
 */
#include "linkclient/linkoperation.h"

#include "link/commanddatagram.h"

LinkOperation::LinkOperation(CommandLink &link, const QHostAddress &converter, int timeoutMs)
    : link(link), converter(converter), timeoutMs(timeoutMs)
{
    // Whatever arrived before this operation belongs to none of its steps.
    link.discardPending();
}

bool LinkOperation::fromConverter(const LinkReply &reply) const
{
    // A dual-stack socket may report an IPv4 sender in IPv6-mapped form, which has to match the
    // plain address.
    return reply.from.isEqual(converter, QHostAddress::ConvertV4MappedToIPv4)
           && !reply.datagram.isEmpty();
}

bool LinkOperation::exchange(const QByteArray &request)
{
    awaited.sent(Peer::Kind(datagramKind(request)));
    link.send(converter, request);
    AwaitedReply::Verdict verdict = AwaitedReply::Verdict::Ignored;
    link.waitFor(
        [&](const LinkReply &reply) {
            if (fromConverter(reply))
                verdict = awaited.take(Peer::Kind(datagramKind(reply.datagram)));
            // An out-of-step verdict ends the wait just as a taken one does, so that failure is
            // known before the time limit. A datagram from another sender leaves the verdict at
            // Ignored and the wait goes on.
            return verdict != AwaitedReply::Verdict::Ignored;
        },
        timeoutMs);
    outOfStep = verdict == AwaitedReply::Verdict::OutOfStep;
    if (verdict == AwaitedReply::Verdict::Taken)
        return true;
    awaited.abandon();
    return false;
}

std::optional<QString> LinkOperation::finish()
{
    awaited.sent(Peer::Finish);
    link.send(converter, finishDatagram(Peer::Finish));
    bool wrongTag = false;
    const auto ack = link.waitFor(
        [&](const LinkReply &reply) {
            if (!fromConverter(reply) || datagramKind(reply.datagram) != Peer::FinishAck)
                return false;
            const AwaitedReply::FinishAnswer answer = awaited.takeFinishAck(reply.datagram);
            // Only remembered, to choose the message below: a wrongly tagged answer does not end
            // the wait, as the committed one may still follow.
            wrongTag = wrongTag || answer == AwaitedReply::FinishAnswer::WrongTag;
            return answer == AwaitedReply::FinishAnswer::Committed;
        },
        timeoutMs);
    if (ack)
        return std::nullopt;
    awaited.abandon();
    if (wrongTag)
        return QStringLiteral("Finish was sent but %1 answered it without the finish tag")
            .arg(converter.toString());
    return QStringLiteral("Finish was sent but no FinishAck came from %1 within %2 ms")
        .arg(converter.toString())
        .arg(timeoutMs);
}
