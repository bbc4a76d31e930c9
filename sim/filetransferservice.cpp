/*
 * Turns the receiver's accept or refuse answers into acknowledgements and links a finished file to
 * the commit exchange. Start, data and end requests drive the receiver in turn, and an accepted
 * end leaves a commit step that runs on Finish. registerWith() must come first, since the handlers
 * use the pointer it stores and capture this object, which must outlive their use.
 */
#include "filetransferservice.h"

#include "link/peercontract.h"
#include "update/transferdatagrams.h"

namespace {
HandlerResult acknowledged(bool accepted, const QString &note, Peer::Kind ack)
{
    // A refusal sends nothing back, so the sender learns of it only by the missing
    // acknowledgement. An acceptance is answered by the one-byte kind.
    if (!accepted)
        return {QStringLiteral("refused: %1").arg(note), std::nullopt};
    return {note, QByteArray(1, char(ack))};
}
} // namespace

FileTransferService::FileTransferService(const QString &directory) : receiver(directory) {}

void FileTransferService::registerWith(CommandDispatcher &dispatcher, CommitService &commits)
{
    this->commits = &commits;
    dispatcher.setHandler(Peer::FileTransferStart,
                          [this](const QByteArray &request) { return onStart(request); });
    dispatcher.setHandler(Peer::FileData,
                          [this](const QByteArray &request) { return onData(request); });
    dispatcher.setHandler(Peer::FileTransferEnd,
                          [this](const QByteArray &request) { return onEnd(request); });
    // Lets an operation begun by another service drop a half-received file too.
    commits.addDiscardStep([this] { receiver.discard(); });
}

HandlerResult FileTransferService::onStart(const QByteArray &request)
{
    // Also clears a commit step left by an earlier operation, even if this start is then refused.
    commits->beginOperation();
    const bool accepted = receiver.start(request);
    // Kept beyond the request because the commit note names the file later.
    target = accepted ? receiver.storedFileName(transferPayload(request).value_or(QByteArray()))
                      : QString();
    return acknowledged(accepted,
                        accepted ? QStringLiteral("receiving %1").arg(target)
                                 : QStringLiteral("not an update target, or cannot be written"),
                        Peer::FileTransferStartAck);
}

HandlerResult FileTransferService::onData(const QByteArray &request)
{
    // A fixed note: the log line already gives the datagram's size.
    return acknowledged(receiver.append(request), QStringLiteral("chunk appended"),
                        Peer::FileDataAck);
}

HandlerResult FileTransferService::onEnd(const QByteArray &)
{
    const bool complete = receiver.end();
    // A refused end registers no step, so it gives Finish nothing new to commit.
    if (complete)
        commits->readyToCommit([this] { return commitReceived(); });
    return acknowledged(complete, QStringLiteral("file complete, pending until Finish"),
                        Peer::FileTransferEndAck);
}

CommitOutcome FileTransferService::commitReceived()
{
    switch (receiver.commit()) {
    case FileReceiver::Commit::Committed:
        return {true, QStringLiteral("%1 replaced").arg(target)};
    case FileReceiver::Commit::NothingPending:
    case FileReceiver::Commit::Unfinished:
    case FileReceiver::Commit::Failed:
        break;
    }
    // Every outcome but Committed counts as failure, which keeps the Finish from being
    // acknowledged.
    return {false, QStringLiteral("cannot replace %1").arg(target)};
}
