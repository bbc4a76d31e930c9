/*
 * Sends Finish once and turns the wait for a FinishAck into one of three outcomes, checking the
 * tag only on an acknowledgement that arrived.
 */
#include "finishexchange.h"

#include "link/commanddatagram.h"

FinishOutcome finishAndWait(CommandLinkClient &link, const QHostAddress &converter, int timeoutMs)
{
    link.send(converter, finishDatagram(Peer::Finish));
    const std::optional<QByteArray> ack = link.waitForKind(converter, Peer::FinishAck, timeoutMs);
    if (!ack)
        return FinishOutcome::NoAnswer;
    return carriesFinishTag(*ack) ? FinishOutcome::Committed : FinishOutcome::WrongTag;
}
