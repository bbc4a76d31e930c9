/*
 * Pairs requests with acknowledgements using three pieces of state: the one reply awaited, whether
 * a Finish is unanswered, and whether a transfer runs. sent() sets them, while take(),
 * takeFinishAck() and abandon() clear them.
 */
#include "awaitedreply.h"

#include "link/commanddatagram.h"

namespace {
std::optional<Peer::Kind> replyTo(Peer::Kind request)
{
    switch (request) {
    case Peer::NewSettings:
        return Peer::NewSettingsAck;
    case Peer::FileTransferStart:
        return Peer::FileTransferStartAck;
    case Peer::FileData:
        return Peer::FileDataAck;
    case Peer::FileTransferEnd:
        return Peer::FileTransferEndAck;
    case Peer::Finish:
        return Peer::FinishAck;
    default:
        return std::nullopt;
    }
}

bool acknowledgesTransfer(Peer::Kind reply)
{
    return reply == Peer::FileTransferStartAck || reply == Peer::FileDataAck
           || reply == Peer::FileTransferEndAck;
}
} // namespace

void AwaitedReply::sent(Peer::Kind request)
{
    const std::optional<Peer::Kind> reply = replyTo(request);
    if (!reply)
        return;
    // Forgets an earlier Finish, so its late answer cannot be read as a commit of the new
    // operation.
    if (request == Peer::NewSettings || request == Peer::FileTransferStart)
        finishSent = false;
    if (request == Peer::Finish)
        finishSent = true;
    if (request == Peer::FileTransferStart)
        transferRunning = true;
    // Once Finish is out, a stray transfer acknowledgement is merely Ignored, no longer OutOfStep.
    if (request == Peer::NewSettings || request == Peer::Finish)
        transferRunning = false;
    awaitedReply = reply;
}

AwaitedReply::Verdict AwaitedReply::take(Peer::Kind reply)
{
    // Example: the first FileDataAck after a FileData is Taken and empties awaitedReply; a second
    // copy before the next FileData then ends as OutOfStep.
    if (reply != Peer::FinishAck && awaitedReply == reply) {
        awaitedReply.reset();
        return Verdict::Taken;
    }
    if (!transferRunning || !acknowledgesTransfer(reply))
        return Verdict::Ignored;
    // The transfer cannot go on: nothing it sent is awaited any more.
    abandon();
    return Verdict::OutOfStep;
}

void AwaitedReply::abandon()
{
    // finishSent is deliberately left alone, so takeFinishAck() can still report Committed
    // afterwards.
    awaitedReply.reset();
    transferRunning = false;
}

AwaitedReply::FinishAnswer AwaitedReply::takeFinishAck(const QByteArray &datagram)
{
    if (!finishSent)
        return FinishAnswer::NotOutstanding;
    // A wrong tag leaves finishSent set, so a later matching answer still counts.
    if (!carriesFinishTag(datagram))
        return FinishAnswer::WrongTag;
    finishSent = false;
    awaitedReply.reset();
    return FinishAnswer::Committed;
}
