/*
 * Carries out the request and acknowledgement steps of one operation on a link the caller
 * provides. exchange() handles a single request and finish() closes the operation; both tell
 * awaited of a request before sending it, so that a reply can be matched to it, and abandon it
 * when the wait ends without an accepted answer.
 */
#include "linkoperation.h"

#include "link/commanddatagram.h"

LinkOperation::LinkOperation(CommandLinkClient &link, const QHostAddress &converter, int timeoutMs)
    : link(link), converter(converter), timeoutMs(timeoutMs)
{
    // Whatever arrived before this operation belongs to none of its steps.
    link.discardPending();
}

bool LinkOperation::fromConverter(const LinkReply &reply) const
{
    // A dual-stack socket can report an IPv4 sender in IPv4-mapped IPv6 form, which must still
    // match. Empty datagrams are turned away here, before a caller asks for their kind.
    return reply.from.isEqual(converter, QHostAddress::ConvertV4MappedToIPv4)
           && !reply.datagram.isEmpty();
}

bool LinkOperation::exchange(const QByteArray &request)
{
    awaited.sent(Peer::Kind(datagramKind(request)));
    link.send(converter, request);
    const auto ack = link.waitFor(
        [this](const LinkReply &reply) {
            return fromConverter(reply) && awaited.take(Peer::Kind(datagramKind(reply.datagram)));
        },
        timeoutMs);
    if (!ack)
        awaited.abandon();
    return ack.has_value();
}

FinishOutcome LinkOperation::finish()
{
    awaited.sent(Peer::Finish);
    link.send(converter, finishDatagram(Peer::Finish));
    bool wrongTag = false;
    const auto ack = link.waitFor(
        [&](const LinkReply &reply) {
            if (!fromConverter(reply) || datagramKind(reply.datagram) != Peer::FinishAck)
                return false;
            const AwaitedReply::FinishAnswer answer = awaited.takeFinishAck(reply.datagram);
            // A wrong tag does not end the wait, since a proper FinishAck may still follow; it is
            // only remembered for the outcome on timeout.
            wrongTag = wrongTag || answer == AwaitedReply::FinishAnswer::WrongTag;
            return answer == AwaitedReply::FinishAnswer::Committed;
        },
        timeoutMs);
    if (ack)
        return FinishOutcome::Committed;
    awaited.abandon();
    return wrongTag ? FinishOutcome::WrongTag : FinishOutcome::NoAnswer;
}
